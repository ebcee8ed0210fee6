/*
 * Bytes gather in partial_ until five make a frame, which decode() then handles: it switches CAT
 * on, ignores the frame while CAT is off, answers a squelch or meter query from signal_at(), or
 * passes it to apply(). apply() and its two helpers change state_ and return words that note()
 * logs and hands to on_frame. Parameters that fail their check leave the setting as it was and are
 * logged as ignored. Callsigns and digital messages span several frames, so callsign_first_half_
 * and message_ carry the earlier parts forward.
 */
#include "sim/ft736.hpp"

#include <cstdio>
#include <cstdlib>

namespace kestrel::sim {

namespace {

bool decimal(std::uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; }
// Call only after decimal() has passed the byte: 0x45 gives 45, but 0x4A would give 50, the same
// as 0x50.
int bcd(std::uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// Tone codes fall by one from 0x3E (67.0 Hz) to 0x1E (250.3 Hz).
constexpr std::array<double, 33> tones = {
    67.0,  71.9,  77.0,  82.5,  88.5,  94.8,  100.0, 103.5, 107.2, 110.9, 114.8,
    118.8, 123.0, 127.3, 131.8, 136.5, 141.3, 146.2, 151.4, 156.7, 162.2, 167.9,
    173.8, 179.9, 186.2, 192.8, 203.5, 210.7, 218.1, 225.7, 233.6, 241.8, 250.3};

// Callsign and message bytes can have any value, so those outside printable ASCII become '?' here.
// This affects the log words only; state_ keeps the bytes as received.
std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return "\"" + out + "\"";
}

// The explicit length keeps zero bytes in the text, which a C-string copy would stop at.
std::string chars(const std::uint8_t* p, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::string shift_words(std::int64_t hz) {
  char buf[48];
  if (hz % 1000 == 0)
    std::snprintf(buf, sizeof buf, "%lld kHz", static_cast<long long>(hz / 1000));
  else
    std::snprintf(buf, sizeof buf, "%.2f kHz", static_cast<double>(hz) / 1000.0);
  return buf;
}

std::string byte_words(std::uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

// The occupied channels of the signal model.
struct Channel {
  std::int64_t centre_hz;
  // Exclusive: a receiver exactly this far from the centre is already off the channel.
  std::int64_t half_width_hz;
  // Must lie above noise_floor, or the slope in signal_at() would run the wrong way.
  std::uint8_t peak;
};
// No two channels overlap, so signal_at() can stop at the first match whatever the order. An added
// entry must keep that true.
constexpr std::array<Channel, 6> channels = {{
    {50'125'000, 2'000, 0x50},     // 6 m SSB calling
    {144'200'000, 2'000, 0x60},    // 2 m SSB calling
    {145'500'000, 7'500, 0x70},    // 2 m FM calling
    {146'520'000, 7'500, 0x48},    // 2 m FM simplex
    {432'100'000, 2'000, 0x50},    // 70 cm SSB calling
    {1'296'200'000, 2'000, 0x40},  // 23 cm SSB calling
}};
constexpr std::uint8_t noise_floor = 0x1C;
constexpr std::uint8_t transmit_meter = 0x80;
// The fade: a triangle of this many ticks (polls) and this depth in meter steps.
constexpr std::uint32_t fade_period = 32;
// The most the fade takes off a level, reached halfway through the period.
constexpr int fade_depth = 12;

}  // namespace

// The first half-byte is taken apart from the other seven digits because it can stand for 12.
// Bytes 14 55 00 00 give 1 and 4550000 tens of Hz, so 145.5 MHz; C9 62 00 00 gives 12 and 9620000,
// so 1296.2 MHz.
std::optional<std::int64_t> decode_frequency(const std::uint8_t* p) {
  std::int64_t hundreds_mhz = 0;  // the 100 MHz and 1000 MHz digits together
  std::uint8_t first = p[0];
  if ((first >> 4) == 0xC) {
    hundreds_mhz = 12;
    // decimal() would reject the 0xC half, so only the low digit is checked here.
    if ((first & 0x0F) > 9) return std::nullopt;
    first &= 0x0F;
  } else {
    if (!decimal(first)) return std::nullopt;
    hundreds_mhz = first >> 4;
    first &= 0x0F;
  }
  for (int i = 1; i < 4; ++i)
    if (!decimal(p[i])) return std::nullopt;
  // Digits below the hundreds: 10 MHz, then 1 MHz ... 10 Hz, two a byte.
  std::int64_t tens_of_hz = first;
  for (int i = 1; i < 4; ++i) tens_of_hz = tens_of_hz * 100 + bcd(p[i]);
  return hundreds_mhz * 100'000'000 + tens_of_hz * 10;
}

// All eight digits form one number, with no special first half-byte: 00 06 00 00 reads as 60000
// tens of Hz, which is 600 kHz.
std::optional<std::int64_t> decode_shift(const std::uint8_t* p) {
  std::int64_t tens_of_hz = 0;
  for (int i = 0; i < 4; ++i) {
    if (!decimal(p[i])) return std::nullopt;
    tens_of_hz = tens_of_hz * 100 + bcd(p[i]);
  }
  return tens_of_hz * 10;
}

std::optional<double> tone_of(std::uint8_t code) {
  if (code < 0x1E || code > 0x3E) return std::nullopt;
  // The range check keeps the index between 0 and 32, the ends of the table; code 0x30 gives index
  // 14, which is 131.8 Hz.
  return tones[0x3E - code];
}

std::optional<Mode> mode_of(std::uint8_t code) {
  switch (code) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x82:
    case 0x08:
    case 0x88:
      // The enumerators have the radio's codes as their values, so a listed code converts
      // directly.
      return static_cast<Mode>(code);
    default:
      return std::nullopt;
  }
}

const char* mode_name(Mode m) {
  switch (m) {
    case Mode::LSB:
      return "LSB";
    case Mode::USB:
      return "USB";
    case Mode::CW:
      return "CW";
    case Mode::CWN:
      return "CWN";
    case Mode::FM:
      return "FM";
    case Mode::FMN:
      return "FMN";
  }
  return "?";
}

std::string frequency_words(std::int64_t hz) {
  if (hz == 0) return "not set";
  char buf[48];
  // The fraction is padded to five digits so that leading zeros survive: 144,002,500 Hz leaves 250
  // after the division and prints as 144.00250 MHz.
  std::snprintf(buf, sizeof buf, "%lld.%05lld MHz", static_cast<long long>(hz / 1'000'000),
                static_cast<long long>(hz % 1'000'000 / 10));
  return buf;
}

std::string hex(const std::uint8_t* bytes, std::size_t n) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

// The result depends on the arguments alone, so equal calls give equal signals. Transmitting
// overrides any channel and shows the squelch closed.
Signal signal_at(std::int64_t receive_hz, std::uint32_t tick, bool transmitting) {
  if (transmitting) return {transmit_meter, 0};
  const std::uint32_t phase = tick % fade_period;
  // The phase climbs to 16 and falls back, scaled to the fade depth in whole steps: tick 8 takes
  // off 6, tick 16 takes off 12 and tick 20 takes off 9.
  const int fade = static_cast<int>(phase < fade_period / 2 ? phase : fade_period - phase) *
                   fade_depth / static_cast<int>(fade_period / 2);
  for (const auto& c : channels) {
    const std::int64_t off = std::llabs(receive_hz - c.centre_hz);
    if (off >= c.half_width_hz) continue;
    // Strongest on the centre, falling off linearly to the channel's edge.
    const int span = c.peak - noise_floor;
    // Multiplying before dividing keeps the slope from rounding to zero. On the 145.5 MHz channel,
    // 2.5 kHz off centre, the span of 84 shrinks to 56, so the level is 28 + 56 = 84 before the
    // fade.
    const int level =
        noise_floor + static_cast<int>(span * (c.half_width_hz - off) / c.half_width_hz) - fade;
    // Near the edge the fade can pull the level under the noise floor, so it is held there. The
    // squelch stays open even then, since it depends only on being within the channel.
    return {static_cast<std::uint8_t>(level < noise_floor ? noise_floor : level), 1};
  }
  return {noise_floor, 0};
}

std::vector<Reply> Ft736::receive(const platform::Bytes& bytes) {
  return receive(bytes.data(), bytes.size());
}

// partial_ outlives the call, so a frame may be split over several calls and one call may hold
// several frames.
std::vector<Reply> Ft736::receive(const std::uint8_t* bytes, std::size_t n) {
  std::vector<Reply> replies;
  for (std::size_t i = 0; i < n; ++i) {
    partial_.push_back(bytes[i]);
    if (partial_.size() < 5) continue;
    Frame f{partial_[0], partial_[1], partial_[2], partial_[3], partial_[4]};
    // Emptied before decode(), so an on_frame handler sees no partial bytes left from the frame it
    // is told about.
    partial_.clear();
    if (auto r = decode(f)) replies.push_back(*r);
  }
  return replies;
}

void Ft736::line_idle() {
  if (partial_.size() != 4 || (partial_[3] != 0x16 && partial_[3] != 0x26)) return;
  // A zero fills the missing fourth parameter and moves the operation byte to its usual place.
  // apply_message() reads just three characters for these two operations, so the filler never
  // reaches the message. Neither is a query, so there is no reply to pass on.
  const Frame f{partial_[0], partial_[1], partial_[2], 0x00, partial_[3]};
  partial_.clear();
  decode(f);
}

void Ft736::note(const std::string& words) {
  // The entry is stored and the log trimmed before on_frame runs, so a handler reading log() finds
  // the new words last.
  log_.push_back(words);
  while (log_.size() > log_limit) log_.pop_front();
  if (on_frame) on_frame(words);
}

// The order of the tests matters: CAT on must come before the check that ignores everything else,
// or a radio at power-up could never be switched on. Ignored frames still count in frames_ and are
// logged.
std::optional<Reply> Ft736::decode(const Frame& f) {
  ++frames_;
  const std::uint8_t op = f[4];
  if (op == 0x00) {
    state_.cat_on = true;
    note("CAT on");
    return std::nullopt;
  }
  if (!state_.cat_on) {
    note("ignored while CAT is off: " + hex(f.data(), f.size()));
    return std::nullopt;
  }
  if (op == 0xE7 || op == 0xF7) {
    const Reply r = answer(op);
    note(std::string(op == 0xE7 ? "squelch status query, answered " : "S-meter query, answered ") +
         hex(r.data(), 1));
    return r;
  }
  note(apply(f));
  return std::nullopt;
}

Reply Ft736::answer(std::uint8_t op) {
  const Signal s = signal_at(state_.receive_hz(), tick_, state_.ptt);
  // Just the meter query advances the fade, and only after its value is taken. A squelch query
  // followed by a meter query therefore sees the same tick, and both answers describe one moment.
  if (op == 0xF7) ++tick_;
  return Reply{op == 0xE7 ? s.squelch : s.smeter, 0x00, 0x00, 0x00, op};
}

std::string Ft736::apply(const Frame& f) {
  const std::uint8_t op = f[4];
  const std::uint8_t* p = f.data();
  auto& st = state_;
  // Only the frame right after a callsign's first half completes it.
  const bool callsign_half = (op & 0x0F) == 0x05;
  if (!callsign_half) callsign_first_half_.reset();

  // The field is written only after all digits decode, so a bad frame keeps the previous
  // frequency.
  auto set_frequency = [&](std::int64_t& field, const char* what) {
    auto hz = decode_frequency(p);
    if (!hz) return std::string("bad frequency digits ") + hex(p, 4) + " (ignored)";
    field = *hz;
    return std::string(what) + frequency_words(*hz);
  };
  auto set_mode = [&](Mode& field, const char* what) {
    auto m = mode_of(p[0]);
    if (!m) return "unknown mode code " + byte_words(p[0]) + " (ignored)";
    field = *m;
    return std::string(what) + mode_name(*m);
  };
  auto flag = [](bool& field, bool value, const char* words) {
    field = value;
    return std::string(words);
  };

  switch (op) {
    case 0x80:
      // The other settings stay as they are; later frames are ignored until CAT on arrives.
      return flag(st.cat_on, false, "CAT off");
    case 0x01:
      return set_frequency(st.frequency_hz, "frequency ");
    case 0x1E:
      return set_frequency(st.duplex_rx_hz, "full-duplex receive frequency ");
    case 0x2E:
      return set_frequency(st.duplex_tx_hz, "full-duplex transmit frequency ");
    case 0x07:
      return set_mode(st.mode, "mode ");
    case 0x17:
      return set_mode(st.duplex_rx_mode, "full-duplex receive mode ");
    case 0x27:
      return set_mode(st.duplex_tx_mode, "full-duplex transmit mode ");
    case 0x08:
      return flag(st.ptt, true, "PTT on (transmit)");
    case 0x88:
      return flag(st.ptt, false, "PTT off (receive)");
    case 0x0E:
      return flag(st.full_duplex, true, "full duplex on");
    case 0x8E:
      return flag(st.full_duplex, false, "full duplex off");
    case 0x0F:
      return flag(st.sat_mode, true, "sat mode on");
    case 0x8F:
      return flag(st.sat_mode, false, "sat mode off");
    case 0x89:
      st.shift = 'S';
      return "shift simplex";
    case 0x09:
      st.shift = '-';
      return "shift minus";
    case 0x49:
      st.shift = '+';
      return "shift plus";
    case 0xF9: {
      auto hz = decode_shift(p);
      if (!hz) return "bad shift digits " + hex(p, 4) + " (ignored)";
      st.shift_hz = *hz;
      return "shift amount " + shift_words(*hz);
    }
    case 0x8A:
      st.ctcss = Ctcss::Off;
      return "CTCSS off";
    case 0x4A:
      st.ctcss = Ctcss::Encode;
      return "CTCSS encode";
    case 0x0A:
      st.ctcss = Ctcss::Decode;
      return "CTCSS decode";
    case 0xFA: {
      auto tone = tone_of(p[0]);
      if (!tone) return "unknown tone code " + byte_words(p[0]) + " (ignored)";
      // The code is stored, not the tone in Hz, and the CTCSS setting does not change.
      st.tone_code = p[0];
      char buf[32];
      std::snprintf(buf, sizeof buf, "CTCSS tone %.1f Hz", *tone);
      return buf;
    }
    case 0x0B:
      return flag(st.aqs_on, true, "AQS on");
    case 0x8B:
      return flag(st.aqs_on, false, "AQS off");
    case 0x0C:
      return flag(st.dsql_on, true, "digital squelch on");
    case 0x8C:
      return flag(st.dsql_on, false, "digital squelch off");
    case 0x0D:
      ++st.channel_access_calls;
      return "channel access call";
    case 0x8D:
      ++st.aqs_resets;
      return "AQS reset";
    default:
      break;
  }
  // No operation byte in the switch ends in 4 or 5, so testing the low half-byte here hides none
  // of them. Group slots stop at 9, which keeps the index inside the ten entries of groups.
  if (callsign_half || ((op & 0x0F) == 0x04 && (op >> 4) <= 9)) return apply_aqs_data(f);
  if (op == 0x16 || op == 0x26 || op == 0x36 || op == 0x46 || op == 0x56 || op == 0x66 ||
      op == 0x76)
    return apply_message(f);
  return "unknown frame " + hex(f.data(), f.size());
}

std::string Ft736::apply_aqs_data(const Frame& f) {
  const std::uint8_t op = f[4];
  const std::uint8_t* p = f.data();
  auto& st = state_;
  if ((op & 0x0F) == 0x04) {
    const int slot = op >> 4;
    if (!decimal(p[0]) || !decimal(p[1]) || (p[2] >> 4) > 9)
      return "bad group digits " + hex(p, 3) + " (ignored)";
    // Wider than the five digits: with the sanitizers on, the compiler no longer
    // sees the checks above and warns of truncation.
    char digits[16];
    // Bytes 12 34 50 become "12345"; the low half of the third byte is neither checked nor used.
    std::snprintf(digits, sizeof digits, "%02d%02d%d", bcd(p[0]), bcd(p[1]), p[2] >> 4);
    st.groups[slot] = digits;
    return "group slot " + std::to_string(slot) + " " + digits;
  }
  // A callsign goes in two halves of four characters. 0x05 is both the first
  // half and the second half of directory slot 0: a pending first half decides.
  const std::string half = chars(p, 4);
  // With nothing pending, 0x05 starts a callsign. With a half pending, the operation byte names
  // the destination: 0x05 is slot 0, 0x25 is slot 2 and 0xF5 is the radio's own callsign.
  if (!callsign_first_half_) {
    if (op == 0x05) {
      callsign_first_half_ = half;
      return "callsign first half " + printable(half);
    }
    return "callsign second half without a first half " + printable(half) + " (ignored)";
  }
  const std::string callsign = *callsign_first_half_ + half;
  // Cleared once used, so the next 0x05 starts a new callsign.
  callsign_first_half_.reset();
  if (op == 0xF5) {
    st.own_callsign = callsign;
    return "own callsign " + printable(callsign);
  }
  // 0xF5 has already returned, so the slot is at most 14, the last entry of directory.
  const int slot = op >> 4;
  st.directory[slot] = callsign;
  return "directory slot " + std::to_string(slot) + " " + printable(callsign);
}

// Each part overwrites a fixed stretch of message_ with the same number of characters, so its
// length stays 14 and the first three parts may come in any order. The last part stores the whole.
std::string Ft736::apply_message(const Frame& f) {
  const std::uint8_t op = f[4];
  const std::uint8_t* p = f.data();
  // Characters 1-3, 4-6, 7-10, then 11-14 with the slot in the operation byte.
  switch (op) {
    case 0x16:
      message_.replace(0, 3, chars(p, 3));
      return "digital message part 1 " + printable(chars(p, 3));
    case 0x26:
      message_.replace(3, 3, chars(p, 3));
      return "digital message part 2 " + printable(chars(p, 3));
    case 0x36:
      message_.replace(6, 4, chars(p, 4));
      return "digital message part 3 " + printable(chars(p, 4));
    default:
      break;
  }
  // Operation bytes 0x46 to 0x76 give slots 1 to 4: 0x56 has 5 in its high half, so slot 2, kept
  // at index 1.
  const int slot = (op >> 4) - 3;
  message_.replace(10, 4, chars(p, 4));
  state_.messages[slot - 1] = message_;
  const std::string words = "digital message " + std::to_string(slot) + " " + printable(message_);
  // Blanked so that a part left out of the next message shows as spaces, not as old text.
  message_ = std::string(14, ' ');
  return words;
}

}  // namespace kestrel::sim
