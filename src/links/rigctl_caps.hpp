// What KESTREL's FT-736R offers, in the texts Hamlib's rigctld gives for it:
// the mode, level and function lists, \dump_state for Hamlib's own clients,
// \dump_caps for people, and \get_rig_info's block. One table of modes and
// passbands serves them all and the mode commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/kestrel.hpp"
#include "links/rigctl_protocol.hpp"

namespace kestrel::links::rigctl {

// A KESTREL mode as Hamlib names it, with the passband Hamlib's FT-736R backend reports.
struct HamlibMode {
  std::string_view word;
  std::uint64_t bit;  // Hamlib's RIG_MODE_ bit
  int passband_hz;
};

// In Hamlib's bit order, which is the order its lists are written in.
const std::vector<HamlibMode>& hamlib_modes();
const HamlibMode* find_hamlib_mode(std::string_view word);

// The answer to "?" as a command's first argument: the names it takes, each
// followed by a blank, as Hamlib writes them.
std::string list_for(Op op);

// The VFOs a client may name, in Hamlib's words.
std::string vfo_list();

// One side of the radio as \get_rig_info reports it.
struct SideInfo {
  std::string vfo;  // "Main" or "Sub"
  long long hz;
  std::string mode;
  bool receives, transmits;
};
// \get_rig_info's block, its check sum line included.
std::string rig_info(const SideInfo& main, const SideInfo& sub, bool split, bool sat_mode);

// Hamlib's CRC-32 (the common reflected one) of the block above its CRC line.
std::uint32_t crc32(std::string_view bytes);

// The \dump_state lines: what the radio offers, as Hamlib's clients read it; its
// frequency ranges are exactly those a set is accepted for.
std::vector<std::string> dump_state(const app::Kestrel& k);
// The \dump_caps lines.
std::vector<std::string> dump_caps(const app::Kestrel& k);

}  // namespace kestrel::links::rigctl
