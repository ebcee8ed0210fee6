// The radio's AQS: the own callsign, the callsign directory (AQSCALL.DAT) and the
// group list (AQSGROUP.DAT) loaded into the radio, the AQS and digital-squelch
// buttons, the channel access call, digital messages out and in.
#pragma once

#include <string>

#include "app/kestrel.hpp"
#include "features/aqs_switch.hpp"
#include "radio/ft736.hpp"

namespace kestrel::features {

inline constexpr const char* aqs_callsign_file = "AQSCALL.DAT";
inline constexpr const char* aqs_group_file = "AQSGROUP.DAT";

// The radio holds directory callsigns in slots 0 to 14 (slot 15's operation byte
// is the own callsign's) and groups in slots 0 to 9.
inline constexpr int aqs_callsign_slots = radio::ft736::aqs_callsign_slots;
inline constexpr int aqs_group_slots = radio::ft736::aqs_group_slots;

// Pads `callsign` to 8 characters (the padded text stays) and sends it in two
// frames; nothing when the callsign is empty.
void aqs_send_own_callsign(app::Kestrel& k);
// Send AQSCALL.DAT / AQSGROUP.DAT into the radio, one slot per entry in file
// order. False when the file could not be read (nothing is sent then).
bool aqs_load_callsigns(app::Kestrel& k);
bool aqs_load_groups(app::Kestrel& k);
// The start-up step: AQS on, own callsign, both files when present, AQS off.
void aqs_startup_load(app::Kestrel& k);
// The "Send" button: asks for a message and sends it in the next message slot.
void aqs_send_message(app::Kestrel& k);
// A block the radio sent: shown when AQS is on and it is a 15-byte message block.
void aqs_receive_message(app::Kestrel& k, const platform::Bytes& block);

void wire_aqs(app::Kestrel& k);

}  // namespace kestrel::features
