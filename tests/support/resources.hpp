// What a process holds, for tests that run long and must not grow: the heap in
// use (the sanitizers' own count under AddressSanitizer, which keeps freed
// blocks back for a while) and the open file descriptors.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_TEST_ASAN 1
#endif
#endif

#ifdef KESTREL_TEST_ASAN
// The sanitizer runtime's own count (declared here: g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace kestrel::test {

// Bytes of heap this process has allocated and not freed.
inline std::size_t heap_in_use() {
#ifdef KESTREL_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Whether the sanitizers' allocator runs: resident memory then says little.
constexpr bool sanitized() {
#ifdef KESTREL_TEST_ASAN
  return true;
#else
  return false;
#endif
}

// The open file descriptors of a process (this one by default); -1 when they cannot be listed.
inline long open_descriptors(pid_t pid = ::getpid()) {
  std::error_code ec;
  long n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return ec ? -1 : n;
}

// The resident memory of a process in kB, from /proc; -1 when it cannot be read.
inline long resident_kb(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return -1;
  long kb = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}

}  // namespace kestrel::test
