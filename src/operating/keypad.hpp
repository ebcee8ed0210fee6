// Keypad frequency entry: frm_keypad, where a frequency is typed in MHz with the
// mouse or the keyboard and sent as the receive frequency or, in satellite
// operation, as the transmit frequency.
#pragma once

#include <string>

#include "app/kestrel.hpp"

namespace kestrel::operating {

inline constexpr const char* keypad_rx_caption = "FT736 Receive Freq";
inline constexpr const char* keypad_tx_caption = "FT736 Transmit Freq";

// Where the next entry goes, "RX" or "TX"; the window's caption names it.
void keypad_set_target(app::Kestrel& k, const std::string& target);
// Opens the keypad (not modal) for the receive ("RX") or transmit ("TX") frequency.
void keypad_show(app::Kestrel& k, const std::string& target);

// The keys: a digit or the point appended, the last character removed, all cleared.
void keypad_append(app::Kestrel& k, char c);
void keypad_ce(app::Kestrel& k);
void keypad_clear(app::Kestrel& k);
// A key typed on the keyboard while the keypad has the focus (13 is Enter).
void keypad_key_press(app::Kestrel& k, char c);
// lbl_freq double-clicked: the frequency asked for in an input box, then sent.
void keypad_ask(app::Kestrel& k);
// The window double-clicked: RX and TX swap places, in full duplex only.
void keypad_toggle_target(app::Kestrel& k);

// Sends the entry to its target and empties it. An empty entry does nothing; an
// entry that is not a number is refused with a message, one outside the
// installed bands on the status line; either stays for correction, and nothing
// is sent.
void keypad_enter(app::Kestrel& k);

// frm_keypad, options_show_keypad and the double clicks on the frequency displays.
void wire_keypad(app::Kestrel& k);

}  // namespace kestrel::operating
