#include "platform/dir_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

bool DirFiles::exists(const std::string& name) const {
  std::error_code ec;
  return fs::is_regular_file(resolve(name), ec);
}

bool DirFiles::write_bytes(std::FILE* f, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

std::string DirFiles::replace(const std::string& name, const std::string& content) {
  fs::path target = resolve(name);
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return "cannot create a temporary file in " + dir_.string() + ": " + reason();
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
