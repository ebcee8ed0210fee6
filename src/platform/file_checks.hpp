// The checks a file passes before the program reads it: it is opened without
// blocking (a named pipe cannot hold start-up up), only a plain file within
// the size rule is read, and whatever stands in its place is named for what it
// is. And who besides this program's user can write a file or a directory.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kestrel::platform {

struct CheckedRead {
  std::optional<std::string> text;  // the whole file, when it could be read
  // Why it could not, naming the file ("... is a named pipe (FIFO), not a
  // file"); empty when it was read or nothing is there.
  std::string refusal;
};

// Reads the file at `path` whole: a plain file of at most max_data_file_bytes,
// opened without blocking and checked before a byte is read.
CheckedRead read_checked(const std::filesystem::path& path);

// Why the file at `path` cannot be read, as read_checked says it; empty when
// it can, or when nothing is there.
std::string read_refusal(const std::filesystem::path& path);

// What stands at `st` when it is not a plain file ("a directory", "a named
// pipe (FIFO)", ...); empty for a plain file.
std::string not_a_file(const struct stat& st);

// True when the user who runs the program and root are this file's only
// writers: it is theirs, and neither its group (other than the user's own
// private group) nor everyone else may write it.
bool only_ours_to_write(const struct stat& st);
// True when the user who runs the program or root owns it.
bool owned_by_us(const struct stat& st);

// Its mode in octal and, when another user owns it, that user ("mode 1777,
// owned by uid 1001"), for a message.
std::string writers_text(const struct stat& st);

}  // namespace kestrel::platform
