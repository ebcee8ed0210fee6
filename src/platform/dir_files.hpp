// The data files of one directory, as the operator keeps them: names found
// without regard to case, CR LF written, whole-file rewrites made safe by a
// temporary file renamed over the old one. In a directory other users can
// write, their files are not read and their links not written through.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/services.hpp"

namespace kestrel::platform {

class DirFiles : public DataFiles {
 public:
  explicit DirFiles(std::filesystem::path dir);

  std::optional<std::string> read(const std::string& name) const override;
  bool exists(const std::string& name) const override;
  std::string replace(const std::string& name, const std::string& content) override;
  std::string append(const std::string& name, const std::string& content) override;
  std::unique_ptr<AppendFile> open_append(const std::string& name, std::string& error) override;
  std::string path_of(const std::string& name) const override;
  std::string refusal(const std::string& name) const override;
  std::vector<std::string> trust_warnings() const override;
  std::optional<FileStamp> stamp(const std::string& name) const override;
  void remove_leftovers(const std::string& name) override;

  const std::filesystem::path& dir() const { return dir_; }

 protected:
  // Writes bytes to an open stream; a test may replace it to fail like a full disk.
  virtual bool write_bytes(std::FILE* f, const std::string& bytes);

 private:
  // The existing file whose name matches without regard to case, or dir/name.
  std::filesystem::path resolve(const std::string& name) const;
  // Where a rewrite of the name lands: the file at the end of its links, or
  // the first link on the way that another user made.
  std::filesystem::path written_path(const std::string& name) const;
  // Why a file is not read although it could be: another user's, in a
  // directory other users can write. Empty when that is not so.
  std::string foreign(const std::filesystem::path& p) const;
  std::filesystem::path dir_;
};

}  // namespace kestrel::platform
