// The FT-736R as data: every fact of the radio's CAT side the program relies on,
// in one place, so that a module looks a fact up here instead of writing it
// down again. The radio takes fixed 5-byte frames, four parameter bytes (P1 to
// P4) and then the operation byte; it answers only the two status queries, and
// while AQS is on it also passes on the digital messages it receives.
//
// The virtual radio (src/sim) keeps its own copy of these facts on purpose: the
// two are compared entry by entry by the tests, so a slip in either shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::radio::ft736 {

// A frame: P1 P2 P3 P4, then the operation byte.
inline constexpr std::size_t frame_length = 5;

// The CAT line's speed, fixed on the radio's side (8 data bits, no parity, 2 stop bits).
inline constexpr int baud_rate = 4800;

// The operation bytes, named after what the frame makes the radio do. A frame
// that carries no value sends its parameters as zeros.
namespace op {

// The radio ignores every frame until CAT on; CAT off hands it back to its panel.
inline constexpr std::uint8_t cat_on = 0x00;
inline constexpr std::uint8_t cat_off = 0x80;

// The frequency (four packed-decimal bytes in P1 to P4) and the mode (its code
// in P1). Outside full duplex the radio has one frequency and one mode.
inline constexpr std::uint8_t frequency = 0x01;
inline constexpr std::uint8_t mode = 0x07;

inline constexpr std::uint8_t ptt_on = 0x08;
inline constexpr std::uint8_t ptt_off = 0x88;

// Full duplex (satellite operation): receive and transmit each have their own
// frequency and mode frames.
inline constexpr std::uint8_t full_duplex_on = 0x0E;
inline constexpr std::uint8_t full_duplex_off = 0x8E;
inline constexpr std::uint8_t full_duplex_rx_frequency = 0x1E;
inline constexpr std::uint8_t full_duplex_tx_frequency = 0x2E;
inline constexpr std::uint8_t full_duplex_rx_mode = 0x17;
inline constexpr std::uint8_t full_duplex_tx_mode = 0x27;

// The radio's own sat mode, switched from the CAT menu alone.
inline constexpr std::uint8_t sat_mode_on = 0x0F;
inline constexpr std::uint8_t sat_mode_off = 0x8F;

// The repeater shift: its direction, and its amount as eight packed-decimal
// digits of 10 Hz in P1 to P4.
inline constexpr std::uint8_t shift_simplex = 0x89;
inline constexpr std::uint8_t shift_minus = 0x09;
inline constexpr std::uint8_t shift_plus = 0x49;
inline constexpr std::uint8_t shift_amount = 0xF9;

// Tone squelch: its mode, and the tone (its code in P1).
inline constexpr std::uint8_t ctcss_off = 0x8A;
inline constexpr std::uint8_t ctcss_encode = 0x4A;
inline constexpr std::uint8_t ctcss_decode = 0x0A;
inline constexpr std::uint8_t ctcss_tone = 0xFA;

// AQS and its digital squelch.
inline constexpr std::uint8_t aqs_on = 0x0B;
inline constexpr std::uint8_t aqs_off = 0x8B;
inline constexpr std::uint8_t dsql_on = 0x0C;
inline constexpr std::uint8_t dsql_off = 0x8C;
inline constexpr std::uint8_t channel_access_call = 0x0D;
inline constexpr std::uint8_t aqs_reset = 0x8D;

// The two status queries; each is answered by one status reply (see reply::).
inline constexpr std::uint8_t read_squelch = 0xE7;
inline constexpr std::uint8_t read_smeter = 0xF7;

// AQS data. A callsign goes in two frames of four characters: the first half
// always with 0x05, the second half with the byte of the place it is for. The
// low half-byte says what the frame carries, the high one the slot, so these
// are computed, not listed (the byte wraps as the radio's single byte would).
inline constexpr std::uint8_t callsign_first_half = 0x05;
inline constexpr std::uint8_t own_callsign_second_half = 0xF5;
// Directory slots 0 to 14: 0x05, 0x15 ... 0xE5 (0xF5 is the own callsign's).
constexpr std::uint8_t directory_callsign_second_half(int slot) {
  return static_cast<std::uint8_t>(16 * slot + 5);
}
// A group number in slots 0 to 9: five packed-decimal digits in P1 to P3.
constexpr std::uint8_t group_number(int slot) { return static_cast<std::uint8_t>(16 * slot + 4); }
// A digital message in four parts: characters 1-3, 4-6 (three characters and
// the operation byte, four bytes on the line), 7-10, then 11-14 with the byte
// naming which of the radio's messages 1 to 4 it is: 0x46 ... 0x76.
inline constexpr std::uint8_t message_part_1 = 0x16;
inline constexpr std::uint8_t message_part_2 = 0x26;
inline constexpr std::uint8_t message_part_3 = 0x36;
constexpr std::uint8_t message_part_4(int message) {
  return static_cast<std::uint8_t>(16 * (message + 3) + 6);
}

}  // namespace op

// The AQS memories: directory callsigns in slots 0 to 14, groups in 0 to 9,
// four digital messages of 14 characters; callsigns are 8 characters.
inline constexpr int aqs_callsign_slots = 15;
inline constexpr int aqs_group_slots = 10;
inline constexpr int aqs_messages = 4;
inline constexpr std::size_t aqs_message_characters = 14;
inline constexpr std::size_t callsign_length = 8;

// What the radio sends back.
namespace reply {

// A status reply is five bytes: the value first, the query's own operation
// byte last, which names its kind.
inline constexpr std::size_t status_length = 5;
inline constexpr std::uint8_t squelch = op::read_squelch;  // value 0: squelch closed
inline constexpr std::uint8_t smeter = op::read_smeter;    // value: the raw meter byte

// A received digital message: its characters, then a byte naming which
// message (1 to 4) it is: 0x4F ... 0x7F.
inline constexpr std::size_t aqs_message_length = aqs_message_characters + 1;
constexpr std::uint8_t aqs_message_end(int message) {
  return static_cast<std::uint8_t>(16 * (message + 3) + 15);
}

}  // namespace reply

// The message (1 to 4) a received message's last byte names; nothing for any other byte.
constexpr std::optional<int> aqs_message_number(std::uint8_t end) {
  for (int message = 1; message <= aqs_messages; ++message)
    if (end == reply::aqs_message_end(message)) return message;
  return std::nullopt;
}

// --- Modes: the words the program uses and the radio's codes for them ---------

struct Mode {
  std::string_view word;
  std::uint8_t code;
};

namespace mode {
inline constexpr Mode fm{"FM", 0x08};
inline constexpr Mode lsb{"LSB", 0x00};
inline constexpr Mode usb{"USB", 0x01};
inline constexpr Mode cw{"CW", 0x02};
inline constexpr Mode cwn{"CWN", 0x82};
inline constexpr Mode fmn{"FMN", 0x88};
}  // namespace mode

inline constexpr std::array<Mode, 6> modes = {mode::fm, mode::lsb, mode::usb,
                                              mode::cw, mode::cwn, mode::fmn};

// The mode of a word, exactly as written ("FM", not "fm"); nothing for any other word.
constexpr const Mode* find_mode(std::string_view word) {
  for (const Mode& m : modes)
    if (m.word == word) return &m;
  return nullptr;
}

// --- CTCSS: the 33 tones the radio knows and their codes ----------------------

struct Tone {
  double hz;
  std::uint8_t code;
};

// Rising; the codes fall by one from 0x3E (the lowest tone) to 0x1E (the highest).
inline constexpr std::array<Tone, 33> ctcss_tones = {{
    {67.0, 0x3E},  {71.9, 0x3D},  {77.0, 0x3C},  {82.5, 0x3B},  {88.5, 0x3A},  {94.8, 0x39},
    {100.0, 0x38}, {103.5, 0x37}, {107.2, 0x36}, {110.9, 0x35}, {114.8, 0x34}, {118.8, 0x33},
    {123.0, 0x32}, {127.3, 0x31}, {131.8, 0x30}, {136.5, 0x2F}, {141.3, 0x2E}, {146.2, 0x2D},
    {151.4, 0x2C}, {156.7, 0x2B}, {162.2, 0x2A}, {167.9, 0x29}, {173.8, 0x28}, {179.9, 0x27},
    {186.2, 0x26}, {192.8, 0x25}, {203.5, 0x24}, {210.7, 0x23}, {218.1, 0x22}, {225.7, 0x21},
    {233.6, 0x20}, {241.8, 0x1F}, {250.3, 0x1E},
}};

// The code of the tone that equals hz exactly (a tone the radio does not know
// is not rounded to a neighbour); nothing otherwise.
constexpr std::optional<std::uint8_t> tone_code(double hz) {
  for (const Tone& t : ctcss_tones)
    if (t.hz == hz) return t.code;
  return std::nullopt;
}

// The tone as the radio's tone list writes it, with one decimal: "67.0", "100.0".
std::string tone_text(const Tone& tone);

// --- Bands ----------------------------------------------------------------------

// The band buttons' bands: the radio's five, and 13 cm, which it receives only
// through a receive converter in front of it.
enum class Band : std::uint8_t { m6, m2, m1_25, cm70, cm23, cm13 };

// 2 m and 70 cm are built in; 6 m, 1.25 m and 23 cm need their plug-in module,
// 13 cm the receive converter.
enum class Module : std::uint8_t { built_in, m6, m1_25, cm23, converter };

struct BandFacts {
  Band band;
  std::string_view name;  // as the band buttons read
  // The lowest receive frequency counted as this band, up to the next band's;
  // for the converter's band, frequencies above it.
  double from_mhz;
  Module module;
  // What the radio tunes in the band, in steps of 10 Hz, and its transmit power
  // range. For 13 cm: the bottom of the band, where its button tunes, and
  // nothing to transmit.
  std::int64_t low_hz, high_hz;
  int tx_low_mw, tx_high_mw;
};

// Rising; the converter's band last.
inline constexpr std::array<BandFacts, 6> bands = {{
    {Band::m6, "6 m", 50, Module::m6, 50'000'000, 53'999'990, 5000, 30000},
    {Band::m2, "2 m", 144, Module::built_in, 144'000'000, 147'999'990, 5000, 60000},
    {Band::m1_25, "1.25 m", 220, Module::m1_25, 220'000'000, 224'999'990, 5000, 60000},
    {Band::cm70, "70 cm", 420, Module::built_in, 430'000'000, 449'999'990, 5000, 60000},
    {Band::cm23, "23 cm", 1200, Module::cm23, 1'240'000'000, 1'299'999'990, 5000, 45000},
    {Band::cm13, "13 cm", 2000, Module::converter, 2'400'000'000, 0, 0, 0},
}};

constexpr const BandFacts& facts_of(Band band) {
  for (const BandFacts& b : bands)
    if (b.band == band) return b;
  return bands.back();
}

constexpr bool through_converter(const BandFacts& b) { return b.module == Module::converter; }

// The band a receive frequency counts as in; nothing below 50 MHz (and for a
// value that is not a number).
constexpr std::optional<Band> band_of(double mhz) {
  for (auto b = bands.rbegin(); b != bands.rend(); ++b) {
    const bool in = through_converter(*b) ? mhz > b->from_mhz : mhz >= b->from_mhz;
    if (in) return b->band;
  }
  return std::nullopt;
}

// --- What a radio has: the bands its configuration installs ---------------------

// The plug-in modules fitted, and the receive converter's factor in MHz when a
// converter is installed.
struct Installed {
  bool m6 = false;
  bool m1_25 = false;
  bool cm23 = false;
  std::optional<double> converter_mhz;
};

constexpr bool installed(const BandFacts& b, const Installed& in) {
  switch (b.module) {
    case Module::built_in:
      return true;
    case Module::m6:
      return in.m6;
    case Module::m1_25:
      return in.m1_25;
    case Module::cm23:
      return in.cm23;
    case Module::converter:
      return in.converter_mhz.has_value();
  }
  return false;
}

// Frequencies in whole hertz, both ends included, and the band they belong to.
struct Range {
  std::int64_t low_hz, high_hz;
  const BandFacts* band;
};

// A frequency in MHz in whole hertz, as a client or the operator means it.
std::int64_t hertz(double mhz);

// What the radio itself tunes: its own bands that are installed, rising.
std::vector<Range> radio_ranges(const Installed& in);
// What comes in through the converter: each of the radio's ranges moved up by
// the factor, where that counts as the converter's band.
std::vector<Range> converter_ranges(const Installed& in);
// What the radio receives (its ranges, then the converter's) and transmits (its own).
std::vector<Range> receive_ranges(const Installed& in);
inline std::vector<Range> transmit_ranges(const Installed& in) { return radio_ranges(in); }

bool in_ranges(std::int64_t hz, const std::vector<Range>& ranges);

// --- The repeater shift and the S-meter ------------------------------------------

// The largest shift the amount frame carries: eight digits of 10 Hz units.
inline constexpr double max_shift_khz = 999999;

// The meter byte and the dB over S9 it stands for, at three calibration points;
// in between it is interpolated, beyond the ends held.
struct MeterPoint {
  int raw;
  int db;
};
inline constexpr std::array<MeterPoint, 3> smeter_calibration = {
    {{0x1D, -54}, {0x54, 0}, {0x9D, 60}}};

}  // namespace kestrel::radio::ft736
