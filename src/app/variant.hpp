// Settings whose type the configuration leaves open keep the form they came in:
// text from a dialog or a quoted field, a number from a bare field. They are
// written back in the same form.
#pragma once

#include <string>

namespace kestrel::app {

struct Variant {
  bool is_text = false;
  std::string str;   // the text, when is_text
  double num = 0;    // the number, when !is_text

  static Variant text(std::string s) { return {true, std::move(s), 0}; }
  static Variant number(double n) { return {false, {}, n}; }

  // The value as a number (text by leading-number conversion).
  double as_number() const;
  // The value as text (numbers in their shortest form, no leading blank).
  std::string as_text() const;
  bool operator==(const Variant&) const = default;
};

}  // namespace kestrel::app
