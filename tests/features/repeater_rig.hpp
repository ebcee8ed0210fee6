// The repeater tests' starting point: terrestrial operation on 2 m, and the
// frames of the shift as the radio takes them.
#pragma once

#include <string>
#include <vector>

#include "support/on_two_metres.hpp"

namespace kestrel::features {

using Frames = std::vector<std::string>;

inline constexpr const char* simplex = "00 00 00 00 89";
inline constexpr const char* minus = "00 00 00 00 09";
inline constexpr const char* plus = "00 00 00 00 49";
inline constexpr const char* zero_amount = "00 00 00 00 F9";
inline constexpr const char* offset_prompt = "Enter Repeater Offset Value in KHZ";

struct Repeater : test::OnTwoMetres {
  // The operator's double click: its first click, then the double click itself.
  void double_click(ui::Control& button, const std::string& answer) {
    button.click();
    r.take_frames();
    r.prompts.answers.push_back(answer);
    button.double_click();
  }
};

}  // namespace kestrel::features
