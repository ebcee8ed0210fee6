#include "links/rigctl_lines.hpp"

namespace kestrel::links::rigctl {

void LineSplitter::feed(std::string_view bytes) {
  if (after_cr_ && !bytes.empty()) {
    // Telnet and Windows clients end lines with CR LF: one line end, not two.
    if (bytes.front() == '\n') bytes.remove_prefix(1);
    after_cr_ = false;
  }
  pending_.append(bytes);
}

std::optional<LineSplitter::Piece> LineSplitter::next() {
  const std::size_t end = pending_.find_first_of("\r\n");
  if (end == std::string::npos) {
    if (skipping_) {
      pending_.clear();
    } else if (pending_.size() > max_line) {
      // Refused before its end has come: a client may never send one.
      skipping_ = true;
      pending_.clear();
      return Piece{true, {}};
    }
    return std::nullopt;
  }
  std::size_t after = end + 1;
  if (pending_[end] == '\r') {
    if (after < pending_.size() && pending_[after] == '\n')
      ++after;
    else if (after == pending_.size())
      after_cr_ = true;
  }
  Piece piece{false, pending_.substr(0, end)};
  pending_.erase(0, after);
  if (skipping_) {
    skipping_ = false;
    return next();
  }
  if (piece.text.size() > max_line) return Piece{true, {}};
  return piece;
}

}  // namespace kestrel::links::rigctl
