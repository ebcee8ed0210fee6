#include "platform/file_checks.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/services.hpp"

namespace kestrel::platform {

namespace {

std::string too_large(const std::filesystem::path& path, std::uintmax_t bytes) {
  return path.string() + " is " + std::to_string(bytes) +
         " bytes, more than the 16 MiB a data file may hold; it is not read";
}

std::string cannot_read(const std::filesystem::path& path, int error) {
  return path.string() + " cannot be read: " + std::strerror(error);
}

// What stands under the name, unless it is a plain file within the rule.
std::string unusable(const std::filesystem::path& path, const struct stat& st) {
  if (const std::string what = not_a_file(st); !what.empty())
    return path.string() + " is " + what + ", not a file";
  if (static_cast<std::uintmax_t>(st.st_size) > max_data_file_bytes)
    return too_large(path, static_cast<std::uintmax_t>(st.st_size));
  return {};
}

// The file open for reading, or why not. Its kind is checked before it is
// opened, since opening a device can act on it (a serial line's control
// lines), and again on what was opened, in case the name changed in between;
// the open does not block, so a pipe swapped in cannot hold it up.
struct Opened {
  int fd = -1;
  std::uintmax_t size = 0;
  std::string refusal;
};

Opened open_checked(const std::filesystem::path& path) {
  Opened o;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      o.refusal = path.string() + " is a symbolic link to a file that is not there";
    else if (error != ENOENT && error != ENOTDIR)
      o.refusal = cannot_read(path, error);
    return o;
  }
  if (o.refusal = unusable(path, st); !o.refusal.empty()) return o;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    o.refusal = cannot_read(path, errno);
    return o;
  }
  if (::fstat(fd, &st) != 0) {
    o.refusal = cannot_read(path, errno);
  } else {
    o.refusal = unusable(path, st);
  }
  if (!o.refusal.empty()) {
    ::close(fd);
    return o;
  }
  o.fd = fd;
  o.size = static_cast<std::uintmax_t>(st.st_size);
  return o;
}

}  // namespace

std::string not_a_file(const struct stat& st) {
  return S_ISDIR(st.st_mode)    ? "a directory"
         : S_ISFIFO(st.st_mode) ? "a named pipe (FIFO)"
         : S_ISCHR(st.st_mode)  ? "a character device"
         : S_ISBLK(st.st_mode)  ? "a block device"
         : S_ISSOCK(st.st_mode) ? "a socket"
         : S_ISREG(st.st_mode)  ? ""
                                : "not a plain file";
}

CheckedRead read_checked(const std::filesystem::path& path) {
  CheckedRead r;
  Opened o = open_checked(path);
  r.refusal = std::move(o.refusal);
  if (o.fd < 0) return r;
  std::string out;
  out.reserve(static_cast<std::size_t>(o.size));
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(o.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) r.refusal = cannot_read(path, errno);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Grown past the limit while being read: refused like a file that large.
    if (out.size() > max_data_file_bytes) {
      r.refusal = too_large(path, out.size());
      break;
    }
  }
  ::close(o.fd);
  if (r.refusal.empty()) r.text = std::move(out);
  return r;
}

std::string read_refusal(const std::filesystem::path& path) {
  Opened o = open_checked(path);
  if (o.fd >= 0) ::close(o.fd);
  return o.refusal;
}

bool owned_by_us(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

namespace {

// The group is the user's own: named after the user, and nobody else listed in it.
bool users_private_group(gid_t gid) {
  const passwd* me = ::getpwuid(::geteuid());
  if (!me) return false;
  const std::string name = me->pw_name;
  const group* g = ::getgrgid(gid);
  if (!g || name != g->gr_name) return false;
  for (char** member = g->gr_mem; member && *member; ++member)
    if (name != *member) return false;
  return true;
}

}  // namespace

bool only_ours_to_write(const struct stat& st) {
  if (!owned_by_us(st) || (st.st_mode & S_IWOTH) != 0) return false;
  return (st.st_mode & S_IWGRP) == 0 || users_private_group(st.st_gid);
}

std::string writers_text(const struct stat& st) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  std::string text = std::string("mode ") + mode;
  if (!owned_by_us(st)) text += ", owned by uid " + std::to_string(st.st_uid);
  return text;
}

}  // namespace kestrel::platform
