// The error window, the help strip and the modal prompts, as every feature uses them.
#pragma once

#include <string>

#include "app/kestrel.hpp"

namespace kestrel::app {

// The program name carried in the titles of prompts and message boxes.
inline constexpr const char* program_title = "KESTREL";

// The current local date and time as text, as error lines start with it.
std::string now_text(const Kestrel& k);
// Appends one line to frm_errors (whether or not it is shown).
void error_print(Kestrel& k, const std::string& text);
// error_print with the date and time in front of the text.
void error_print_timed(Kestrel& k, const std::string& text);
// What the operator must know now (the radio's line, a refused value, a
// client's key ended): a dated line on the error window, which also goes to
// standard error, and the main window's status line.
void tell_operator(Kestrel& k, const std::string& text);
// Sets the caption of the main window's help strip.
void show_help(Kestrel& k, const std::string& text);
void message_box(Kestrel& k, const std::string& text);
std::string input_box(Kestrel& k, const std::string& prompt, const std::string& preset = "");

}  // namespace kestrel::app
