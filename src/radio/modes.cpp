#include "radio/modes.hpp"

#include "app/messages.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::radio {

namespace {

// A word outside the table is reported and replaced by FM, which is then sent.
const ft736::Mode& legal_mode(app::Kestrel& k, std::string& word, const std::string& what) {
  if (const ft736::Mode* m = ft736::find_mode(word)) return *m;
  app::error_print_timed(k, " Illegal " + what + " mode: " + word + " - Defaulting to FM");
  word = ft736::mode::fm.word;
  return ft736::mode::fm;
}

}  // namespace

// Changes nothing and has no fallback, unlike legal_mode. An empty result is distinct from code
// 0x00, which is LSB.
std::optional<std::uint8_t> mode_code(const std::string& word) {
  if (const ft736::Mode* m = ft736::find_mode(word)) return m->code;
  return std::nullopt;
}

bool is_fm(const std::string& word) {
  return word == ft736::mode::fm.word || word == ft736::mode::fmn.word;
}

const ft736::Mode& legal_rx_mode(app::Kestrel& k) { return legal_mode(k, k.st.rx_mode, "Recieve"); }

const ft736::Mode& legal_tx_mode(app::Kestrel& k) {
  return legal_mode(k, k.st.tx_mode, "Full Duplex Transmit");
}

void send_rx_mode_frame(app::Kestrel& k) {
  const std::uint8_t op =
      k.st.full_duplex == "ON" ? ft736::op::full_duplex_rx_mode : ft736::op::mode;
  send_frame(k, frame(op, legal_rx_mode(k).code));
}

void send_tx_mode_frame(app::Kestrel& k) {
  send_frame(k, frame(ft736::op::full_duplex_tx_mode, legal_tx_mode(k).code));
}

}  // namespace kestrel::radio
