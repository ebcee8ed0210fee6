#include "platform/dir_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace kestrel::platform {

namespace fs = std::filesystem;

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

std::string reason() { return std::strerror(errno); }

class StdioAppend : public AppendFile {
 public:
  explicit StdioAppend(std::FILE* f) : f_(f) {}
  ~StdioAppend() override { close(); }
  bool write(const std::string& text) override {
    if (!f_) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f_) == text.size();
    return std::fflush(f_) == 0 && ok;
  }
  void close() override {
    if (f_) std::fclose(f_);
    f_ = nullptr;
  }

 private:
  std::FILE* f_;
};

}  // namespace

DirFiles::DirFiles(fs::path dir) : dir_(std::move(dir)) {}

fs::path DirFiles::resolve(const std::string& name) const {
  fs::path exact = dir_ / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  for (const auto& entry : fs::directory_iterator(dir_, ec)) {
    if (same_ignoring_case(entry.path().filename().string(), name)) return entry.path();
  }
  return exact;
}

std::string DirFiles::path_of(const std::string& name) const { return resolve(name).string(); }

std::optional<std::string> DirFiles::read(const std::string& name) const {
  fs::path p = resolve(name);
  // Non-blocking, so that a named pipe under the name cannot hold the program up
  // before the check below turns it away.
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uintmax_t>(st.st_size) > max_data_file_bytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[8192];
  bool failed = false;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Grown past the limit while being read: refused like a file that large.
    if (out.size() > max_data_file_bytes) {
      failed = true;
      break;
    }
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return out;
}

std::string DirFiles::refusal(const std::string& name) const {
  fs::path p = resolve(name);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) {
    struct stat link {};
    if (errno == ENOENT && ::lstat(p.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return p.string() + " is a symbolic link to a file that is not there";
    return {};
  }
  const std::string what = S_ISDIR(st.st_mode)    ? "a directory"
                           : S_ISFIFO(st.st_mode) ? "a named pipe (FIFO)"
                           : S_ISCHR(st.st_mode)  ? "a character device"
                           : S_ISBLK(st.st_mode)  ? "a block device"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                           : S_ISREG(st.st_mode)  ? ""
                                                  : "not a plain file";
  if (!what.empty()) return p.string() + " is " + what + ", not a file";
  if (static_cast<std::uintmax_t>(st.st_size) > max_data_file_bytes)
    return p.string() + " is " + std::to_string(st.st_size) +
           " bytes, more than the 16 MiB a data file may hold; it is not read";
  return {};
}

std::optional<FileStamp> DirFiles::stamp(const std::string& name) const {
  struct stat st {};
  if (::stat(resolve(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp s;
  s.size = static_cast<std::uintmax_t>(st.st_size);
  s.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // File times come from a coarse clock (a few milliseconds): a file written
  // twice within one of its steps, at the same size, keeps its stamp. Only a
  // file whose last write lies well behind now can be trusted to show the next.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t now_ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  s.settled = now_ns - s.modified_ns > 2'000'000'000;
  return s;
}

namespace {

// mkstemp's six characters: letters and digits.
bool is_temp_suffix(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The temporary files of a rewrite of `target`, as replace() names them, that
// belong to this user and are plain files, removed.
void remove_temp_files_of(const fs::path& target) {
  const std::string prefix = "." + target.filename().string() + ".";
  std::error_code ec;
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.size() != prefix.size() + 6 || !same_ignoring_case(file.substr(0, prefix.size()), prefix) ||
        !is_temp_suffix(std::string_view(file).substr(prefix.size())))
      continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    ::unlink(entry.path().c_str());
  }
}

}  // namespace

void DirFiles::remove_leftovers(const std::string& name) {
  remove_temp_files_of(dir_ / name);
  // A linked file is rewritten beside the file the link points to.
  const fs::path target = written_path(name);
  if (target.parent_path() != dir_) remove_temp_files_of(target);
}

fs::path DirFiles::written_path(const std::string& name) const {
  fs::path p = resolve(name);
  // Followed hop by hop rather than made canonical, so that a link to a file
  // not yet there still names the file to create. Enough hops for any sane
  // chain; a loop ends here and fails at the write.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) break;
    fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

bool DirFiles::exists(const std::string& name) const {
  std::error_code ec;
  return fs::is_regular_file(resolve(name), ec);
}

bool DirFiles::write_bytes(std::FILE* f, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

std::string DirFiles::replace(const std::string& name, const std::string& content) {
  // Renaming over a link would put a plain file in its place and leave the
  // operator's real file behind unchanged.
  fs::path target = written_path(name);
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return "cannot create a temporary file in " + target.parent_path().string() + ": " + reason();
  // Keep the old file's permissions where it had any; mkstemp makes 0600.
  std::error_code ec;
  auto perms = fs::exists(target, ec) ? fs::status(target, ec).permissions()
                                      : fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read;
  ::fchmod(fd, static_cast<mode_t>(perms));
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    return "cannot write " + tmpl + ": " + reason();
  }
  bool ok = write_bytes(f, content);
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  std::string why = ok ? "" : reason();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return "cannot write " + target.string() + ": " + (why.empty() ? reason() : why);
  }
  if (std::rename(tmpl.c_str(), target.c_str()) != 0) {
    std::string r = reason();
    ::unlink(tmpl.c_str());
    return "cannot replace " + target.string() + ": " + r;
  }
  return {};
}

std::string DirFiles::append(const std::string& name, const std::string& content) {
  fs::path target = resolve(name);
  std::error_code ec;
  const bool existed = fs::exists(target, ec);
  std::FILE* f = std::fopen(target.c_str(), "ab");
  if (!f) return "cannot open " + target.string() + ": " + reason();
  // Unbuffered, so that after a failed write nothing is left to go out at the
  // close and the file can be cut back to what it held.
  std::setvbuf(f, nullptr, _IONBF, 0);
  struct stat before {};
  const bool sized = ::fstat(::fileno(f), &before) == 0;
  bool ok = write_bytes(f, content);
  ok = (std::fflush(f) == 0) && ok;
  std::string why = ok ? "" : reason();
  // Half a line left at the end (a full disk) would read as a line of its own.
  if (!ok && sized) {
    [[maybe_unused]] const int cut = ::ftruncate(::fileno(f), before.st_size);
  }
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    if (!existed) ::unlink(target.c_str());
    return "cannot append to " + target.string() + ": " + (why.empty() ? reason() : why);
  }
  return {};
}

std::unique_ptr<AppendFile> DirFiles::open_append(const std::string& name, std::string& error) {
  fs::path target = resolve(name);
  std::FILE* f = std::fopen(target.c_str(), "ab");
  if (!f) {
    error = "cannot open " + target.string() + ": " + reason();
    return nullptr;
  }
  return std::make_unique<StdioAppend>(f);
}

}  // namespace kestrel::platform
