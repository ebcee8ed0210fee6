#include "features/aqs.hpp"

#include <cstdint>
#include <vector>

#include "app/data_files.hpp"
#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/mox.hpp"
#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::features {

namespace {

namespace ft736 = radio::ft736;
namespace op = radio::ft736::op;

std::uint8_t byte_of(char c) { return static_cast<std::uint8_t>(c); }

// Pads on the right with spaces to n characters; a longer text stays whole.
std::string padded(std::string s, std::size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

// Four characters of a text from position `from` as P1 to P4.
radio::Frame text_frame(const std::string& s, std::size_t from, std::uint8_t op) {
  return radio::frame(op, byte_of(s[from]), byte_of(s[from + 1]), byte_of(s[from + 2]),
                      byte_of(s[from + 3]));
}

void pauses(app::Kestrel& k, int n) {
  for (int i = 0; i < n; ++i) radio::cat_pace(k);
}

struct Entry {
  std::size_t line_number;  // 1-based, for messages
  std::string text;
};

// The data lines of a directory file: empty, blank and "#" lines take no slot.
std::vector<Entry> entries_of(const std::string& content) {
  std::vector<Entry> out;
  std::vector<std::string> lines = app::lines_of(content);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (app::is_comment(lines[i]) || app::trim(lines[i]).empty()) continue;
    out.push_back({i + 1, lines[i]});
  }
  return out;
}

bool all_digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A group number of at most 5 digits, padded on the left with "0" to 5, goes
// out as packed decimal: 12345 in slot 2 is 12 34 50 00 24.
radio::Frame group_frame(std::string digits, int slot) {
  digits.insert(0, 5 - digits.size(), '0');
  auto d = [&digits](std::size_t i) { return static_cast<unsigned>(digits[i] - '0'); };
  return radio::frame(op::group_number(slot), static_cast<std::uint8_t>(16 * d(0) + d(1)),
                      static_cast<std::uint8_t>(16 * d(2) + d(3)),
                      static_cast<std::uint8_t>(16 * d(4)));
}

// The first two message commands carry three characters and their operation
// byte: four bytes, not a five-byte frame. The radio is sent exactly those four
// bytes, paced and with polling paused like any frame. The radio reads commands
// as five-byte frames, so counting in fives it receives c1 c2 c3 16 c4 /
// c5 c6 26 c7 c8 / c9 c10 36 c11 c12 / c13 c14 slot-byte and the first two
// bytes of the next frame (PTT off), not the four commands written here.
void send_short_command(app::Kestrel& k, const platform::Bytes& bytes) {
  radio::send_bytes(k, bytes, "AQS message commands could not be written to the radio");
}

// The AQS menu: only while AQS is on; a file that cannot be read sends nothing.
void load_from_menu(app::Kestrel& k, const char* name, bool (*load)(app::Kestrel&)) {
  if (k.st.aqs_on != "ON") return;
  if (!load(k)) app::message_box(k, "Cannot read the file " + k.svc.files.path_of(name));
}

}  // namespace

void aqs_send_own_callsign(app::Kestrel& k) {
  if (k.st.callsign.empty()) return;
  k.st.callsign = padded(k.st.callsign, ft736::callsign_length);
  radio::send_frame(k, text_frame(k.st.callsign, 0, op::callsign_first_half));
  radio::send_frame(k, text_frame(k.st.callsign, 4, op::own_callsign_second_half));
}

bool aqs_load_callsigns(app::Kestrel& k) {
  std::optional<std::string> content = app::read_data_file(k, aqs_callsign_file);
  if (!content) return false;
  int slot = 0;
  std::string not_loaded;
  for (const Entry& e : entries_of(*content)) {
    // Slot 15's operation byte (F5) is the own callsign's and 16 and on leave
    // the byte's range: the radio has no room for them.
    if (slot == aqs_callsign_slots) {
      not_loaded += (not_loaded.empty() ? "" : ", ") + app::trim(e.text);
      continue;
    }
    radio::cat_pace(k);
    std::string call = padded(e.text, ft736::callsign_length);
    radio::send_frame(k, text_frame(call, 0, op::callsign_first_half));
    radio::cat_pace(k);
    radio::send_frame(k, text_frame(call, 4, op::directory_callsign_second_half(slot)));
    ++slot;
  }
  if (!not_loaded.empty())
    app::error_print_timed(k, std::string(" ") + aqs_callsign_file + " holds more than " +
                                  std::to_string(aqs_callsign_slots) +
                                  " callsigns; not loaded: " + not_loaded);
  return true;
}

bool aqs_load_groups(app::Kestrel& k) {
  std::optional<std::string> content = app::read_data_file(k, aqs_group_file);
  if (!content) return false;
  int slot = 0;
  for (const Entry& e : entries_of(*content)) {
    if (slot == aqs_group_slots) break;
    radio::cat_pace(k);
    std::string digits = app::trim(e.text);
    std::string where = std::string(" ") + aqs_group_file + " line " +
                        std::to_string(e.line_number) + " \"" + e.text + "\": ";
    if (digits.size() > 5) {
      app::error_print_timed(k, where + "more than 5 digits; loading stopped");
      app::message_box(k, "AQS Group number too long - 5 digit max!");
      break;
    }
    if (!all_digits(digits)) {
      app::error_print_timed(k, where + "not a group number (digits only); skipped");
      continue;
    }
    radio::send_frame(k, group_frame(digits, slot));
    ++slot;
  }
  return true;
}

void aqs_startup_load(app::Kestrel& k) {
  app::show_help(k, "Loading AQS Data");
  aqs_enable(k);
  aqs_send_own_callsign(k);
  // A missing file is normal; one that is there but cannot be used is said by the read.
  aqs_load_callsigns(k);
  aqs_load_groups(k);
  pauses(k, 5);
  // The radio keeps the loaded directories with AQS switched off.
  aqs_disable(k);
  app::show_help(k, "AQS Load done");
}

void aqs_send_message(app::Kestrel& k) {
  std::string text = app::input_box(k, "Digital Message?");
  if (!text.empty()) {
    const std::size_t length = ft736::aqs_message_characters;
    text = padded(text.substr(0, length), length);
    radio::poll_pause(k);
    ptt_on(k);
    send_short_command(k,
                       {byte_of(text[0]), byte_of(text[1]), byte_of(text[2]), op::message_part_1});
    send_short_command(k,
                       {byte_of(text[3]), byte_of(text[4]), byte_of(text[5]), op::message_part_2});
    radio::send_frame(k, text_frame(text, 6, op::message_part_3));
    radio::send_frame(k, text_frame(text, 10, op::message_part_4(k.st.aqs_msg_slot)));
    pauses(k, 10);
    ptt_off(k);
  }
  // The radio keeps four messages; each use of the button moves to the next.
  k.st.aqs_msg_slot = k.st.aqs_msg_slot + 1;
  if (k.st.aqs_msg_slot > ft736::aqs_messages) k.st.aqs_msg_slot = 1;
}

void aqs_receive_message(app::Kestrel& k, const platform::Bytes& block) {
  if (k.st.aqs_on != "ON" || block.size() != ft736::reply::aqs_message_length) return;
  const std::optional<int> number = ft736::aqs_message_number(block.back());
  if (!number) return;
  std::string text(block.begin(), block.begin() + ft736::aqs_message_characters);
  k.svc.prompts.do_events();
  app::message_box(k, "Recieved aqs message " + std::to_string(*number) + " : " + text);
}

void wire_aqs(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.cmd_aqs.on_click = [&k] {
    if (k.st.aqs_on == "OFF")
      aqs_enable(k);
    else
      aqs_disable(k);
  };
  m.cmd_digital_squelch.on_click = [&k] {
    if (k.st.dsql_on == "OFF") {
      aqs_enable(k);
      dsql_enable(k);
    } else {
      dsql_disable(k);  // AQS stays on
    }
  };
  m.cmd_aqs_reset.on_click = [&k] { radio::send_frame(k, radio::frame(op::aqs_reset)); };
  // A double click has no action of its own: its first click sends the call.
  m.cmd_send_cac.on_click = [&k] { radio::send_frame(k, radio::frame(op::channel_access_call)); };
  m.cmd_aqs_dig_msg.on_click = [&k] { aqs_send_message(k); };
  m.setup_aqs_read_callsign.on_click = [&k] {
    load_from_menu(k, aqs_callsign_file, aqs_load_callsigns);
  };
  m.Setup_read_group_file.on_click = [&k] { load_from_menu(k, aqs_group_file, aqs_load_groups); };
  k.hooks.aqs_message = [&k](const platform::Bytes& block) { aqs_receive_message(k, block); };
}

}  // namespace kestrel::features
