// The rigctld server's own handling of what a client sends: bytes in pieces of
// any size through the line splitter, then each whole line run as the server
// runs it. The first byte sets the size of the pieces, the rest is the stream.
// The splitter must hold no more than the longest line and one piece, and hand
// on only lines within the bound, without their line ends.
#include "links/rigctl_lines.hpp"
#include "rigctl_session.hpp"

using namespace kestrel;
namespace rigctl = links::rigctl;

namespace {

void check_piece(const rigctl::LineSplitter::Piece& piece) {
  if (piece.overlong) return;
  if (piece.text.size() > rigctl::LineSplitter::max_line)
    fuzz::finding("a line over the bound: " + std::to_string(piece.text.size()) + " bytes");
  if (piece.text.find_first_of("\r\n") != std::string::npos)
    fuzz::finding("a line end inside a line: " + piece.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::FuzzRig& r = fuzz::rig();
  // Pieces from one byte (a slow typist) to 64 (a burst), as TCP may cut them.
  const std::size_t piece_size = data[0] % 64 + 1;
  const std::string stream = fuzz::text_of(data + 1, size - 1);
  rigctl::Session session{1};
  rigctl::LineSplitter lines;
  rigctl::client_connected(r.k);
  for (std::size_t at = 0; at < stream.size() && !session.quit; at += piece_size) {
    lines.feed(std::string_view(stream).substr(at, piece_size));
    while (!session.quit) {
      std::optional<rigctl::LineSplitter::Piece> piece = lines.next();
      if (!piece) break;
      check_piece(*piece);
      if (!piece->overlong) fuzz::answer_line(r, session, piece->text);
    }
    if (lines.held() > rigctl::LineSplitter::max_line)
      fuzz::finding("the splitter holds " + std::to_string(lines.held()) + " bytes");
  }
  rigctl::client_disconnected(r.k, session);
  r.check_frames();
  return 0;
}
