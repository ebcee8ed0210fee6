#include "app/messages.hpp"

#include <cstdio>

namespace kestrel::app {

std::string now_text(const Kestrel& k) {
  platform::LocalTime t = k.svc.clock.now();
  char buf[32];
  // Zero padding gives fixed columns, such as "1996-10-04 09:05:00".
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

void error_print(Kestrel& k, const std::string& text) { k.frm_errors.txt_lines.add_item(text); }

void error_print_timed(Kestrel& k, const std::string& text) {
  // Nothing separates the two parts: a caller wanting a gap starts its text with one.
  error_print(k, now_text(k) + text);
}

void tell_operator(Kestrel& k, const std::string& text) {
  error_print_timed(k, " " + text);
  // The time of day is enough beside the window: the error window keeps the date.
  const std::string time = now_text(k).substr(std::string("YYYY-MM-DD ").size());
  k.frm_main.lbl_notice.set_caption(time + "  " + text);
}

void show_help(Kestrel& k, const std::string& text) { k.frm_main.lbl_help.set_caption(text); }

void message_box(Kestrel& k, const std::string& text) {
  k.svc.prompts.message_box(text, program_title);
}

std::string input_box(Kestrel& k, const std::string& prompt, const std::string& preset) {
  return k.svc.prompts.input_box(prompt, program_title, preset);
}

}  // namespace kestrel::app
