// The virtual FT-736R: the CAT side of the radio. It assembles the bytes it is
// sent into 5-byte frames (four parameters, then the operation byte), keeps what
// the radio would be set to, and answers the squelch-status (E7) and S-meter
// (F7) queries from a small deterministic signal model. It never reports its
// settings back: like the real radio, only the two queries get answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace kestrel::sim {

using Frame = std::array<std::uint8_t, 5>;
// A reply: value byte, 00 00 00, then the query's operation byte.
using Reply = std::array<std::uint8_t, 5>;

// The radio's mode codes.
enum class Mode : std::uint8_t {
  LSB = 0x00,
  USB = 0x01,
  CW = 0x02,
  CWN = 0x82,
  FM = 0x08,
  FMN = 0x88,
};

enum class Ctcss { Off, Encode, Decode };

struct RadioState {
  bool cat_on = false;  // a radio at power-up listens only for CAT on
  bool sat_mode = false;
  bool full_duplex = false;
  bool ptt = false;
  // Frequencies in Hz (10 Hz resolution as the radio takes them); 0 until first set.
  std::int64_t frequency_hz = 0;
  Mode mode = Mode::FM;
  std::int64_t duplex_rx_hz = 0;
  Mode duplex_rx_mode = Mode::FM;
  std::int64_t duplex_tx_hz = 0;
  Mode duplex_tx_mode = Mode::FM;
  char shift = 'S';  // 'S' simplex, '+' or '-'
  std::int64_t shift_hz = 0;
  Ctcss ctcss = Ctcss::Off;
  std::uint8_t tone_code = 0;  // 0 until a tone frame arrives
  bool aqs_on = false;
  bool dsql_on = false;
  std::string own_callsign;                 // 8 characters once received
  std::array<std::string, 15> directory{};  // callsign slots 0 to 14
  std::array<std::string, 10> groups{};     // group numbers, five digits
  std::array<std::string, 4> messages{};    // digital messages 1 to 4, 14 characters
  int channel_access_calls = 0;
  int aqs_resets = 0;

  // The frequency the radio listens on: the full-duplex receive side in full duplex.
  std::int64_t receive_hz() const { return full_duplex ? duplex_rx_hz : frequency_hz; }
};

// Decodes the four BCD bytes of a frequency frame (0xC in the first half-byte
// stands for the 1200 MHz band). Nothing when a digit is not decimal.
std::optional<std::int64_t> decode_frequency(const std::uint8_t* p);
// The eight BCD digits of the repeater shift amount, in units of 10 Hz.
std::optional<std::int64_t> decode_shift(const std::uint8_t* p);
// The tone in Hz for a tone code, nothing for a code outside the table.
std::optional<double> tone_of(std::uint8_t code);
// "FM", "LSB", ... for a mode code; nothing for a code the radio does not know.
std::optional<Mode> mode_of(std::uint8_t code);
const char* mode_name(Mode m);
// "145.50000 MHz", or "not set" for 0.
std::string frequency_words(std::int64_t hz);
std::string hex(const std::uint8_t* bytes, std::size_t n);

// The signal model: a few occupied channels with a slowly fading signal that
// peaks on the channel centre; quiet everywhere else.
struct Signal {
  std::uint8_t smeter;   // raw meter value
  std::uint8_t squelch;  // 0 closed, non-zero open (busy)
};
Signal signal_at(std::int64_t receive_hz, std::uint32_t tick, bool transmitting);

class Ft736 {
 public:
  // Takes bytes in any chunking; every completed frame is decoded in order.
  // Returns the replies those frames ask for, in order.
  std::vector<Reply> receive(const platform::Bytes& bytes);
  std::vector<Reply> receive(const std::uint8_t* bytes, std::size_t n);
  // The line has gone quiet after a command. The two short digital-message
  // commands are only four bytes (three characters, then 0x16 or 0x26); one
  // waiting when the sender pauses is taken as a whole command, so the next
  // frame starts afresh. Any other fragment stays: a slow sender may finish it.
  void line_idle();
  // Forgets a half-received frame (the line was dropped and a new peer came).
  void drop_partial() { partial_.clear(); }
  std::size_t partial_bytes() const { return partial_.size(); }

  const RadioState& state() const { return state_; }
  // The decoded frames in words, oldest first; the last `log_limit` kept.
  const std::deque<std::string>& log() const { return log_; }
  std::uint64_t frames() const { return frames_; }
  std::uint32_t tick() const { return tick_; }

  static constexpr std::size_t log_limit = 500;
  // Raised after every frame with its words.
  std::function<void(const std::string&)> on_frame;

 private:
  std::optional<Reply> decode(const Frame& f);
  // The words for a frame that changes state; applies it.
  std::string apply(const Frame& f);
  std::string apply_aqs_data(const Frame& f);
  std::string apply_message(const Frame& f);
  Reply answer(std::uint8_t op);
  void note(const std::string& words);

  RadioState state_;
  platform::Bytes partial_;
  std::deque<std::string> log_;
  std::uint64_t frames_ = 0;
  std::uint32_t tick_ = 0;
  // The first half of a callsign waits for its second half (the next frame).
  std::optional<std::string> callsign_first_half_;
  // A digital message is sent in four parts; the last one names the slot.
  std::string message_ = std::string(14, ' ');
};

}  // namespace kestrel::sim
