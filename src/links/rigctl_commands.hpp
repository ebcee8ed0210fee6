// What Hamlib's rigctld commands do to KESTREL: each one goes through the
// operation the main window uses for the same change, so the window, the
// diagnostic items and the radio stay in step, and reads are answered from the
// station record without a frame to the radio (which cannot report its settings).
//
// Hamlib's VFOs stand for KESTREL's two sides: VFOA or Main is the receive
// frequency (the downlink in full duplex), VFOB or Sub the transmit frequency
// (the uplink). Hamlib's split is the radio's full duplex. A set that changes
// nothing sends no frame; a value the radio cannot be set to is refused with
// Hamlib's invalid-parameter code before anything is sent.
//
// Clients drive the radio under external control: the first client to connect
// switches it on (txt_status shows "External"), the operator's cmd_external or
// release_outside_control switch it off, and from then on sets are refused
// until external control is on again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/kestrel.hpp"
#include "links/rigctl_protocol.hpp"

namespace kestrel::links::rigctl {

// What one connection remembers between its commands.
struct Session {
  // Tells the connections apart (the server numbers them from 1); 0 is no one.
  std::uint64_t id = 0;
  bool vfo_mode = false;        // \set_vfo_opt 1: commands carry a VFO argument
  std::string vfo = "VFOA";     // the VFO that commands without one act on
  std::string tx_vfo = "VFOB";  // the transmit VFO the client named with S
  bool quit = false;            // the client said q: answer, then close
};

// Applies one request to the station and returns the answer.
Reply execute(app::Kestrel& k, Session& session, const Request& request);

// A client connected: the first one takes external control unless it is on already.
void client_connected(app::Kestrel& k);
// A client went. A transmitter it keyed, and still keyed by it, is unkeyed and
// the error window says why; when the last one goes, external control it took
// is given back.
void client_disconnected(app::Kestrel& k, const Session& session);
// Whether clients' sets are obeyed now.
bool clients_in_control(const app::Kestrel& k);

// Hamlib's S-meter scale for the FT-736R: the meter byte as dB over S9.
int strength_db(int meter_byte);

}  // namespace kestrel::links::rigctl
