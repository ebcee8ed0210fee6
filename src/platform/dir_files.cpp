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

#include "platform/file_checks.hpp"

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

// A symbolic link another user made: never followed to write, since it could
// lead anywhere its maker chose.
bool foreign_link(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !owned_by_us(st);
}

// The file opened to append to, or nothing with `error` set. Something that is
// not a plain file is refused before it is opened (opening a device acts on
// it), and the open does not wait for a pipe's reader; another user's link is
// not followed.
std::FILE* open_appending(const fs::path& target, std::string& error) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "cannot open " + target.string() + ": it is " + not_a_file(st) + ", not a file";
    return nullptr;
  }
  const bool theirs = foreign_link(target);
  const int fd = ::open(
      target.c_str(),
      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (theirs ? O_NOFOLLOW : 0),
      0666);
  if (fd < 0) {
    error = "cannot open " + target.string() + ": " +
            (theirs ? "it is another user's symbolic link, which is not followed" : reason());
    return nullptr;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "cannot open " + target.string() + ": it is not a file";
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "ab");
  if (!f) {
    error = "cannot open " + target.string() + ": " + reason();
    ::close(fd);
  }
  return f;
}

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

std::string DirFiles::foreign(const fs::path& p) const {
  struct stat entry {};
  if (::lstat(p.c_str(), &entry) != 0 || owned_by_us(entry)) return {};
  struct stat dir {};
  const fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  if (::stat(parent.c_str(), &dir) != 0 || only_ours_to_write(dir)) return {};
  return p.string() + " belongs to another user (uid " + std::to_string(entry.st_uid) +
         ") in a directory other users can write; it is not read";
}

std::optional<std::string> DirFiles::read(const std::string& name) const {
  const fs::path p = resolve(name);
  if (!foreign(p).empty()) return std::nullopt;
  return read_checked(p).text;
}

std::string DirFiles::refusal(const std::string& name) const {
  const fs::path p = resolve(name);
  if (std::string theirs = foreign(p); !theirs.empty()) return theirs;
  return read_refusal(p);
}

std::vector<std::string> DirFiles::trust_warnings() const {
  std::vector<std::string> said;
  struct stat st {};
  if (::stat(dir_.c_str(), &st) != 0) return said;
  if (!only_ours_to_write(st))
    said.push_back("The data directory " + dir_.string() + " can be written by other users (" +
                   writers_text(st) +
                   "): files in it that are not yours are not read, nor their links saved through");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir_, ec)) {
    const fs::path& p = entry.path();
    if (p.filename().string().starts_with(".") || !foreign(p).empty()) continue;
    if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !only_ours_to_write(st))
      said.push_back(p.string() + " can be written by other users (" + writers_text(st) + ")");
  }
  return said;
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
    if (!fs::is_symlink(p, ec) || foreign_link(p)) break;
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
  // operator's real file behind unchanged. Another user's link is the
  // exception: what it points to was never the operator's choice, so the name
  // itself takes the file.
  fs::path target = written_path(name);
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return "cannot create a temporary file in " + target.parent_path().string() + ": " + reason();
  // Keep the old file's permissions where it had any; mkstemp makes 0600. A
  // link of another user's, replaced here, gives none of its target's.
  std::error_code ec;
  const fs::file_status old = fs::symlink_status(target, ec);
  auto perms = fs::is_regular_file(old) ? old.permissions()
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
  std::string error;
  std::FILE* f = open_appending(target, error);
  if (!f) return error;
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
  std::FILE* f = open_appending(target, error);
  if (!f) return nullptr;
  return std::make_unique<StdioAppend>(f);
}

}  // namespace kestrel::platform
