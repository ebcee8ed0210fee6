// A rigctld client's bytes cut into command lines, as they come: in pieces of
// any size, with LF, CR LF or a lone CR at the end of each line. A line is only
// handed on once its end has come, so a command cut off by a disconnect is never
// run. A line longer than any command is refused once, as soon as it is known
// to be too long, and skipped up to its end; what is held is bounded by the
// longest line and the last piece fed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::links::rigctl {

class LineSplitter {
 public:
  // The longest line taken; Hamlib's longest commands are well under 100 bytes.
  static constexpr std::size_t max_line = 1024;

  struct Piece {
    bool overlong = false;  // a line too long to be a command: refuse it
    std::string text;       // the line, without its line end
  };

  // Bytes as they came from the client.
  void feed(std::string_view bytes);
  // The next whole line, or the refusal of an overlong one; nothing until more
  // bytes have come.
  std::optional<Piece> next();
  // Bytes held that are not a whole line yet.
  std::size_t held() const { return pending_.size(); }

 private:
  std::string pending_;
  bool skipping_ = false;  // the rest of a refused overlong line is being dropped
  bool after_cr_ = false;  // a CR ended the last line: a LF right after it belongs to it
};

}  // namespace kestrel::links::rigctl
