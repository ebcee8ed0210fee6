// Runs this process out of file descriptors for a while: the soft limit is
// lowered to a little above what is open and the rest is taken by copies of
// one descriptor, all but `spare` of them. Everything is given back by free_all()
// or on destruction.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace kestrel::test {

// The sanitizers check memory through descriptors of their own (a pipe to probe
// an address): with none left they report faults that are not there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitizers_need_descriptors = true;
#else
inline constexpr bool sanitizers_need_descriptors = false;
#endif

class DescriptorsUsedUp {
 public:
  explicit DescriptorsUsedUp(int spare) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 0;
    for (int fd = 0; fd < 65536 && fd < static_cast<int>(saved_.rlim_cur); ++fd)
      if (::fcntl(fd, F_GETFD) != -1) highest = fd;
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 32);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = ::dup(0)) != -1;) taken_.push_back(fd);
    for (int i = 0; i < spare && !taken_.empty(); ++i) {
      ::close(taken_.back());
      taken_.pop_back();
    }
  }
  ~DescriptorsUsedUp() { free_all(); }
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

  bool any_taken() const { return !taken_.empty(); }
  void free_all() {
    for (int fd : taken_) ::close(fd);
    taken_.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

}  // namespace kestrel::test
