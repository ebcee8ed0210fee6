// Hamlib's rigctld network protocol, as far as KESTREL speaks it: reading the
// commands of a client's line and writing the answers back, in the plain form
// the "NET rigctl" backend reads and in the extended form scripts use.
//
// A command is one character ("F", "f") or a backslash and its long name
// ("\set_freq"), then its arguments, separated by blanks. One line may hold
// several commands, separated by blanks or by ";". A punctuation character in
// front of a command ("+f", ";f", "|f") asks for the extended answer: the
// command's long name and arguments echoed, each value under its name, and
// "RPRT n" at the end; "+" ends each record with a line feed, any other
// character separates the records on one line. As with Hamlib's rigctld, the
// ";" that separates two commands is also the mark of the second ("f;m" answers
// the frequency plainly and the mode on one line). In VFO mode (\set_vfo_opt
// 1) every command that acts on a VFO takes the VFO as its first argument.
// "?" as the first argument of l, L, u, U and M asks for the list of what they
// take.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::links::rigctl {

// Hamlib's return codes; the wire carries them negated ("RPRT -1").
enum Status : int {
  ok = 0,
  invalid_parameter = 1,  // RIG_EINVAL
  internal_error = 7,     // RIG_EINTERNAL
  protocol_error = 8,     // RIG_EPROTO
  rejected = 9,           // RIG_ERJCTED: not now (another arrangement, or control released)
  not_available = 11,     // RIG_ENAVAIL
  invalid_vfo = 16,       // RIG_EVFO
};

enum class Op {
  set_freq,
  get_freq,
  set_mode,
  get_mode,
  set_split_freq,
  get_split_freq,
  set_split_mode,
  get_split_mode,
  set_split_vfo,
  get_split_vfo,
  set_vfo,
  get_vfo,
  set_ptt,
  get_ptt,
  get_dcd,
  get_level,
  set_func,
  get_func,
  set_ctcss_tone,
  get_ctcss_tone,
  set_ctcss_sql,
  get_ctcss_sql,
  set_rptr_shift,
  get_rptr_shift,
  set_rptr_offs,
  get_rptr_offs,
  chk_vfo,
  set_vfo_opt,
  get_vfo_info,
  get_vfo_list,
  get_info,
  get_rig_info,
  set_level,
  dump_caps,
  dump_state,
  get_powerstat,
  set_lock_mode,
  get_lock_mode,
  quit,
};

struct Command {
  Op op;
  // The one-character form ('F'), a byte above 0x7F for some long-only
  // commands (0x8B is get_dcd), or 0 when there is none.
  int short_code;
  std::string_view long_name;
  // In VFO mode the first argument names the VFO.
  bool takes_vfo;
  int input_count;
  // The names the extended answer gives the values, in order.
  std::string_view output_names[5];
  int output_count;
  // get_level and get_func answer a bare value even in the extended form.
  bool named_values;
  // "?" as the first argument asks for the list of what the command takes.
  bool lists = false;
  // A set that answers values (a list, the caps) ends its plain answer with
  // "RPRT 0" as well, as Hamlib's sets do; a get answers its values alone.
  bool plain_status = false;
};

// A command as read from a line.
struct Request {
  // Null for a command this server does not offer; the rest of its line is dropped.
  const Command* command = nullptr;
  // The word as the client typed it, without the extended-form character.
  std::string word;
  // "?" in place of the arguments: the list of what the command takes.
  bool list = false;
  bool extended = false;
  char separator = '\n';
  std::string vfo;  // VFO mode: the VFO argument
  std::vector<std::string> args;
  // False when the line ended before every argument had come.
  bool complete = true;
};

struct Reply {
  int status = ok;
  std::vector<std::string> values;
};

// Takes the next command off the front of `line` (the line without its line
// end); nothing when only blanks or a "#" comment are left.
std::optional<Request> next_request(std::string_view& line, bool vfo_mode);

// The answer as it goes on the wire, line end included.
std::string format(const Request& request, const Reply& reply);

// Whether the command changes the radio (and so needs control of it).
bool is_radio_set(Op op);

}  // namespace kestrel::links::rigctl
