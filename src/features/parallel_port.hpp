// Parallel-port device control: the eight data lines of a PC printer port switch
// station devices. The program keeps one output byte, writes it when a memory or
// a satellite selection carries one, and lets the operator set single bits in
// frm_parallel; parnames.dat names the bits.
#pragma once

#include "app/kestrel.hpp"

namespace kestrel::features {

// The port's data lines, bits 0 to 7; parnames.dat names at most this many.
inline constexpr int parallel_bits = 8;

// Applies parallel_port_address: no port (0) makes the menu unavailable and
// closes frm_parallel; otherwise the driver is pointed at the port.
void parport_apply_address(app::Kestrel& k);
// The start-up step: the parallel port set up from parallel_port_address.
void parport_startup(app::Kestrel& k);
// Shows parport_byte in the bit cells of frm_parallel.
void parport_show_bits(app::Kestrel& k);
// Writes parport_byte to the port (nothing without a port or outside 0 to 255).
void parport_write(app::Kestrel& k);
// Device Control, Parallel Port: opens frm_parallel.
void parallel_window_open(app::Kestrel& k);
// frm_parallel's "Write": the byte the bit cells make goes to the port.
void parallel_write_button(app::Kestrel& k);
// A double click on bit cell `bit`: its "0" and "1" swap; nothing is written yet.
void parallel_toggle_bit(app::Kestrel& k, int bit);

void wire_parallel_port(app::Kestrel& k);

}  // namespace kestrel::features
