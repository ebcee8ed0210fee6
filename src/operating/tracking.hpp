// Full-duplex tracking: how the uplink follows the downlink when the operator
// tunes (the lock senses Norm, Rev and Split), how doppler is corrected (the AFC
// options OFF, Man, Disc and Winorb), the doppler update from WinOrbit's boxes,
// the "Freq at Sat" frame, and the locking of the main window's controls while an
// outside program drives the radio.
//
// Each side has a reference, the frequency at the satellite (downlink_at_sat,
// uplink_at_sat). Every frequency sent is computed from a reference and the
// present doppler or tuning offset, never by adding to the last value sent, so
// a long pass cannot wander off by accumulated rounding.
#pragma once

#include <cstdint>

#include "app/kestrel.hpp"

namespace kestrel::operating {

// A kHz value as the whole kHz the repeater shift can carry, halves to even
// (2.5 gives 2, 3.5 gives 4). Representation noise of the MHz arithmetic that
// led to the value is removed first, so that 2 × 1.25 kHz counts as a half.
double whole_khz(double khz);

// The lock senses of frm_locked_tuning ("VFO Mode").
void lock_normal(app::Kestrel& k);    // "Norm": the uplink moves with the downlink
void lock_reverse(app::Kestrel& k);   // "Rev": the uplink moves against it
void unlock_tuning(app::Kestrel& k);  // "Split": the uplink has its own bar

// The AFC options of frm_afc.
void afc_off(app::Kestrel& k);
void afc_manual(app::Kestrel& k);       // "Man": the main bar is a manual doppler control
void afc_disc_select(app::Kestrel& k);  // "Disc": steps from the FM discriminator reading
// "Winorb": level 1 and the option selected, before the WinOrbit link starts tracking.
void afc_winorbit_select(app::Kestrel& k);

// One discriminator step from an S-meter reply (the meter switch set to DISC).
void disc_afc_correct(app::Kestrel& k, std::uint8_t meter);
// The doppler and elevation in frm_diagnostic's WinOrbit boxes applied to the radio.
void doppler_update(app::Kestrel& k);

// The "Freq at Sat" frame: its boxes show the references while WinOrbit
// tracking runs; otherwise it is hidden and shows "Unknown".
void show_references(app::Kestrel& k);
void hide_freq_at_sat(app::Kestrel& k);

// While WinOrbit level 2 or WiSP drives the radio.
void lock_controls_for_remote(app::Kestrel& k);
void release_controls(app::Kestrel& k);

void wire_tracking(app::Kestrel& k);

}  // namespace kestrel::operating
