#include "links/rigctl_caps.hpp"

#include <algorithm>
#include <cstdio>

#include "radio/frequency.hpp"
#include "radio/ft736.hpp"

namespace kestrel::links::rigctl {

namespace {

namespace ft736 = radio::ft736;

// Hamlib's bits: CW, USB, LSB, FM, FMN and CWN; VFO A and B.
constexpr std::uint64_t bit(int n) { return std::uint64_t{1} << n; }
constexpr unsigned vfo_bits = 0x3;

// The six modes give 0x100020002e. Bit 36 lies beyond 32 bits, so the mask must stay 64 bits wide
// all the way to the printed text.
std::uint64_t all_mode_bits() {
  std::uint64_t bits = 0;
  for (const HamlibMode& m : hamlib_modes()) bits |= m.bit;
  return bits;
}

std::string hex(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", v);
  return buf;
}

// Each word is followed by a blank, the last one included; mode_list builds its text the same way.
std::string words_of(std::initializer_list<std::string_view> words) {
  std::string out;
  for (std::string_view w : words) out += std::string(w) + " ";
  return out;
}

std::string mode_list() {
  std::string out;
  for (const HamlibMode& m : hamlib_modes()) out += std::string(m.word) + " ";
  return out;
}

// Exactly what a set is accepted for: the installed bands, and for receive the
// converter's band when a converter is installed.
std::vector<ft736::Range> ranges(const app::Kestrel& k, bool transmit) {
  const ft736::Installed in = radio::installed(k);
  return transmit ? ft736::transmit_ranges(in) : ft736::receive_ranges(in);
}

// Modes grouped by passband, in the order Hamlib's filter list keeps them.
std::vector<std::pair<std::uint64_t, int>> filters() {
  // A passband gets its place when first met, and later modes of equal width only add their bit.
  // CW, USB and LSB share 2200 Hz and become one entry 0xe, followed by 0x20 for 12000, 0x200000
  // for 8000 and 0x1000000000 for 600.
  std::vector<std::pair<std::uint64_t, int>> out;
  for (const HamlibMode& m : hamlib_modes()) {
    auto same = std::find_if(out.begin(), out.end(),
                             [&m](const auto& f) { return f.second == m.passband_hz; });
    if (same == out.end())
      out.emplace_back(m.bit, m.passband_hz);
    else
      same->first |= m.bit;
  }
  return out;
}

// The blank stands before each tone, not after it, so the list can follow a colon directly.
std::string tone_list() {
  std::string tones;
  for (const ft736::Tone& tone : ft736::ctcss_tones) tones += " " + ft736::tone_text(tone);
  return tones;
}

// Hamlib writes widths below a kilohertz in hertz, the others in kHz.
std::string width_text(int hz) {
  char buf[32];
  // 600 gives "600.0 Hz" and 2200 gives "2.2000 kHz".
  if (hz < 1000)
    std::snprintf(buf, sizeof buf, "%.1f Hz", static_cast<double>(hz));
  else
    std::snprintf(buf, sizeof buf, "%.4f kHz", hz / 1000.0);
  return buf;
}

void add_ranges(std::vector<std::string>& lines, const app::Kestrel& k, bool transmit) {
  lines.push_back(std::string(transmit ? "TX" : "RX") + " ranges #1 for KESTREL:");
  char buf[96];
  for (const ft736::Range& r : ranges(k, transmit)) {
    const ft736::BandFacts* b = r.band;
    std::snprintf(buf, sizeof buf, "\t%lld Hz - %lld Hz", static_cast<long long>(r.low_hz),
                  static_cast<long long>(r.high_hz));
    lines.push_back(buf);
    lines.push_back("\t\tVFO list: " + vfo_list());
    lines.push_back("\t\tMode list: " + mode_list());
    if (!transmit) continue;
    std::snprintf(buf, sizeof buf, "\t\tLow power: %d W, High power: %d W", b->tx_low_mw / 1000,
                  b->tx_high_mw / 1000);
    lines.push_back(buf);
  }
}

// What Hamlib's caps dump says the program can do, in its order.
struct Can {
  const char* what;
  bool yes;
};
// dump_caps alone reads this table, so a flag changes what a client is told and not what the
// program carries out. A command added or dropped elsewhere needs its entry here changed by hand.
constexpr Can abilities[] = {
    {"set Frequency", true},
    {"get Frequency", true},
    {"set Mode", true},
    {"get Mode", true},
    {"set VFO", true},
    {"get VFO", true},
    {"set PTT", true},
    {"get PTT", true},
    {"get DCD", true},
    {"set Repeater Duplex", true},
    {"get Repeater Duplex", true},
    {"set Repeater Offset", true},
    {"get Repeater Offset", true},
    {"set Split Freq", true},
    {"get Split Freq", true},
    {"set Split Mode", true},
    {"get Split Mode", true},
    {"set Split VFO", true},
    {"get Split VFO", true},
    {"set Tuning Step", false},
    {"get Tuning Step", false},
    {"set RIT", false},
    {"get RIT", false},
    {"set XIT", false},
    {"get XIT", false},
    {"set CTCSS", true},
    {"get CTCSS", true},
    {"set DCS", false},
    {"get DCS", false},
    {"set CTCSS Squelch", true},
    {"get CTCSS Squelch", true},
    {"set DCS Squelch", false},
    {"get DCS Squelch", false},
    {"set Power Stat", false},
    {"get Power Stat", true},
    {"Reset", false},
    {"get Ant", false},
    {"set Ant", false},
    {"set Transceive", false},
    {"get Transceive", false},
    {"set Func", true},
    {"get Func", true},
    {"set Level", false},
    {"get Level", true},
    {"set Param", false},
    {"get Param", false},
    {"send DTMF", false},
    {"recv DTMF", false},
    {"send Morse", false},
    {"send Voice", false},
    {"decode Events", false},
    {"set Bank", false},
    {"set Mem", false},
    {"get Mem", false},
    {"set Channel", false},
    {"get Channel", false},
    {"ctl Mem/VFO", false},
    {"Scan", false},
    {"get Info", true},
    {"get power2mW", false},
    {"get mW2power", false},
};

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid. Its order is also the order of the mode lists and of the filter rows in both dumps.
const std::vector<HamlibMode>& hamlib_modes() {
  static const std::vector<HamlibMode> modes{
      {ft736::mode::cw.word, bit(1), 2200},   {ft736::mode::usb.word, bit(2), 2200},
      {ft736::mode::lsb.word, bit(3), 2200},  {ft736::mode::fm.word, bit(5), 12000},
      {ft736::mode::fmn.word, bit(21), 8000}, {ft736::mode::cwn.word, bit(36), 600},
  };
  return modes;
}

// The word must match exactly, case included. An unknown word gives null, which the caller has to
// test before use.
const HamlibMode* find_hamlib_mode(std::string_view word) {
  for (const HamlibMode& m : hamlib_modes())
    if (m.word == word) return &m;
  return nullptr;
}

// The lists for setting and reading functions are one case, so both always offer the same words.
// An operation without a case of its own yields an empty text, not an error.
std::string list_for(Op op) {
  switch (op) {
    case Op::set_mode:
      return mode_list();
    case Op::get_level:
      return words_of({"RAWSTR", "STRENGTH"});
    case Op::set_func:
    case Op::get_func:
      return words_of({"TONE", "TSQL", "SATMODE"});
    default:
      return "";  // set_level: nothing to set
  }
}

std::string vfo_list() { return words_of({"VFOA", "VFOB"}); }

// The common reflected CRC-32, as zlib computes it: "123456789" gives 0xcbf43926 and an empty text
// gives 0.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    // Without the cast a byte above 0x7f could be sign-extended and would disturb the upper 24
    // bits as well.
    crc ^= static_cast<unsigned char>(c);
    // The subtraction makes a mask from the low bit, all ones for 1 and zero for 0, so the
    // polynomial is applied only when a 1 is shifted out.
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string rig_info(const SideInfo& main, const SideInfo& sub, bool split, bool sat_mode) {
  std::string text;
  char buf[160];
  for (const SideInfo* s : {&main, &sub}) {
    // A mode word outside the table is still printed as it came, with a width of 0.
    const HamlibMode* mode = find_hamlib_mode(s->mode);
    std::snprintf(buf, sizeof buf, "VFO=%s Freq=%lld Mode=%s Width=%d RX=%d TX=%d\n",
                  s->vfo.c_str(), s->hz, s->mode.c_str(), mode ? mode->passband_hz : 0,
                  s->receives ? 1 : 0, s->transmits ? 1 : 0);
    text += buf;
  }
  std::snprintf(buf, sizeof buf, "Split=%d SatMode=%d\n", split ? 1 : 0, sat_mode ? 1 : 0);
  text += buf;
  // The version is that of the block's layout, which clients check.
  text += "Rig=FT-736R\nApp=KESTREL\nVersion=20210506 1.0.0\n";
  // The checksum covers all text so far, including the line end before it, but not its own line.
  // Anything added to the block must therefore be appended above this point.
  std::snprintf(buf, sizeof buf, "CRC=0x%08x\n", static_cast<unsigned>(crc32(text)));
  return text + buf;
}

std::vector<std::string> dump_state(const app::Kestrel& k) {
  const std::uint64_t mode_bits = all_mode_bits();
  std::vector<std::string> lines{"1", "1010", "0"};
  char buf[160];
  for (bool transmit : {false, true}) {
    for (const ft736::Range& r : ranges(k, transmit)) {
      std::snprintf(buf, sizeof buf, "%.6f %.6f 0x%llx %d %d 0x%x 0x0",
                    static_cast<double>(r.low_hz), static_cast<double>(r.high_hz),
                    static_cast<unsigned long long>(mode_bits), transmit ? r.band->tx_low_mw : -1,
                    transmit ? r.band->tx_high_mw : -1, vfo_bits);
      lines.push_back(buf);
    }
    lines.push_back("0 0 0 0 0 0 0");
  }
  auto add = [&lines](const std::string& line) { lines.push_back(line); };
  add(hex(mode_bits) + " 10");  // one tuning step, 10 Hz, in every mode
  add("0 0");
  for (const auto& [bits, hz] : filters()) add(hex(bits) + " " + std::to_string(hz));
  add("0 0");
  // No RIT, XIT, IF shift, announcements, preamplifier or attenuator.
  for (const char* none : {"0", "0", "0", "0", "", ""}) add(none);
  // Functions: tone encode, tone decode, satellite mode. Levels: the S-meter,
  // raw and in dB. No parameters.
  add(hex(0x4000030));
  add(hex(0x4000030));
  add(hex(0x44000000));
  add("0x0");
  add("0x0");
  add("0x0");
  for (const char* setting :
       {"vfo_ops=0x0", "ptt_type=0x1", "targetable_vfo=0x0", "has_set_vfo=1", "has_get_vfo=1",
        "has_set_freq=1", "has_get_freq=1", "has_set_conf=0", "has_get_conf=0", "has_power2mW=0",
        "has_mW2power=0", "timeout=2000", "rig_model=1010"})
    add(setting);
  add("rigctld_version=KESTREL " + k.st.program_version);
  add("ctcss_list=" + tone_list());
  add("done");
  return lines;
}

// The same facts as dump_state, laid out for reading: tabs, trailing blanks and empty values are
// part of the layout.
std::vector<std::string> dump_caps(const app::Kestrel& k) {
  std::vector<std::string> lines{
      "Caps dump for model: 1010",
      "Model name:\tFT-736R",
      "Mfg name:\tYaesu",
      "Backend version:\tKESTREL " + k.st.program_version,
      "Backend copyright:\tKESTREL",
      "Backend status:\tStable",
      "Rig type:\tTransceiver ",
      "PTT type:\tRig capable",
      "DCD type:\tRig capable",
      "Port type:\tNetwork link",
      "Has targetable VFO: N",
      "Has async data support: N",
      "Announce: 0x0",
      "Max RIT: -0.0kHz/+0.0kHz",
      "Max XIT: -0.0kHz/+0.0kHz",
      "Max IF-SHIFT: -0.0kHz/+0.0kHz",
      "Preamp: None",
      "Attenuator: None",
      "AGC levels:",
      "",
      "CTCSS:" + tone_list() + " Hz, " + std::to_string(ft736::ctcss_tones.size()) + " tones",
      "DCS: None",
      "Get functions: " + list_for(Op::get_func),
      "Set functions: " + list_for(Op::set_func),
      "Get level: RAWSTR(0..255/0) STRENGTH(0..0/0) ",
      "Set level: ",
      "Get parameters: ",
      "Set parameters: ",
      "Mode list: " + mode_list(),
      "VFO list: " + vfo_list(),
      "VFO Ops: ",
      "Scan Ops: ",
      "Number of banks:\t0",
      "Memory name desc size:\t0",
      "Memories: None",
  };
  // Transmit ranges precede receive ranges here, the reverse of dump_state.
  add_ranges(lines, k, true);
  add_ranges(lines, k, false);
  lines.push_back("Tuning steps:");
  lines.push_back("\t10.0 Hz:   \t" + mode_list());
  lines.push_back("Filters:");
  // One row for each mode, so 2200 Hz appears three times; dump_state merges these into a single
  // row.
  for (const HamlibMode& m : hamlib_modes())
    lines.push_back("\t" + width_text(m.passband_hz) + ":   \t" + std::string(m.word) + " ");
  for (const Can& can : abilities)
    lines.push_back(std::string("Can ") + can.what + ":\t" + (can.yes ? "Y" : "N"));
  lines.push_back("");
  lines.push_back("Overall backend warnings: 0");
  return lines;
}

}  // namespace kestrel::links::rigctl
