#include "links/rigctl_protocol.hpp"

#include <cctype>

namespace kestrel::links::rigctl {

namespace {

constexpr bool vfo = true;
constexpr bool no_vfo = false;

// The short codes and names are Hamlib's, so that its clients' words (and the
// raw 0x8B byte Gpredict sends for get_dcd) mean here what they mean to rigctld.
constexpr bool lists = true;
constexpr bool no_list = false;

constexpr Command table[] = {
    {Op::set_freq, 'F', "set_freq", vfo, 1, {}, 0, true},
    {Op::get_freq, 'f', "get_freq", vfo, 0, {"Frequency"}, 1, true},
    {Op::set_mode, 'M', "set_mode", vfo, 2, {}, 0, true, lists, true},
    {Op::get_mode, 'm', "get_mode", vfo, 0, {"Mode", "Passband"}, 2, true},
    {Op::set_split_freq, 'I', "set_split_freq", vfo, 1, {}, 0, true},
    {Op::get_split_freq, 'i', "get_split_freq", vfo, 0, {"TX Frequency"}, 1, true},
    {Op::set_split_mode, 'X', "set_split_mode", vfo, 2, {}, 0, true},
    {Op::get_split_mode, 'x', "get_split_mode", vfo, 0, {"TX Mode", "TX Passband"}, 2, true},
    {Op::set_split_vfo, 'S', "set_split_vfo", vfo, 2, {}, 0, true},
    {Op::get_split_vfo, 's', "get_split_vfo", vfo, 0, {"Split", "TX VFO"}, 2, true},
    {Op::set_vfo, 'V', "set_vfo", no_vfo, 1, {}, 0, true},
    {Op::get_vfo, 'v', "get_vfo", no_vfo, 0, {"VFO"}, 1, true},
    {Op::set_ptt, 'T', "set_ptt", vfo, 1, {}, 0, true},
    {Op::get_ptt, 't', "get_ptt", vfo, 0, {"PTT"}, 1, true},
    {Op::get_dcd, 0x8B, "get_dcd", vfo, 0, {"DCD"}, 1, true},
    {Op::set_level, 'L', "set_level", vfo, 2, {}, 0, true, lists, true},
    {Op::get_level, 'l', "get_level", vfo, 1, {"Level Value"}, 1, false, lists},
    {Op::set_func, 'U', "set_func", vfo, 2, {}, 0, true, lists, true},
    {Op::get_func, 'u', "get_func", vfo, 1, {"Func Status"}, 1, false, lists},
    {Op::set_ctcss_tone, 'C', "set_ctcss_tone", vfo, 1, {}, 0, true},
    {Op::get_ctcss_tone, 'c', "get_ctcss_tone", vfo, 0, {"CTCSS Tone"}, 1, true},
    {Op::set_ctcss_sql, 0x90, "set_ctcss_sql", vfo, 1, {}, 0, true},
    {Op::get_ctcss_sql, 0x91, "get_ctcss_sql", vfo, 0, {"CTCSS Sql"}, 1, true},
    {Op::set_rptr_shift, 'R', "set_rptr_shift", vfo, 1, {}, 0, true},
    {Op::get_rptr_shift, 'r', "get_rptr_shift", vfo, 0, {"Rptr Shift"}, 1, true},
    {Op::set_rptr_offs, 'O', "set_rptr_offs", vfo, 1, {}, 0, true},
    {Op::get_rptr_offs, 'o', "get_rptr_offs", vfo, 0, {"Rptr Offset"}, 1, true},
    {Op::chk_vfo, 0xF0, "chk_vfo", no_vfo, 0, {"ChkVFO"}, 1, true},
    {Op::set_vfo_opt, 0xF2, "set_vfo_opt", no_vfo, 1, {}, 0, true},
    // Asks for the VFO by name whether or not VFO mode is on.
    {Op::get_vfo_info, 0xF3, "get_vfo_info", no_vfo, 1,
     {"Freq", "Mode", "Width", "Split", "SatMode"}, 5, true},
    {Op::get_vfo_list, 0xF4, "get_vfo_list", no_vfo, 0, {"VFOs"}, 1, true},
    {Op::get_info, '_', "get_info", no_vfo, 0, {"Info"}, 1, true},
    // One block of "name=value" lines, given bare in either form.
    {Op::get_rig_info, 0xF5, "get_rig_info", no_vfo, 0, {}, 0, false},
    {Op::dump_caps, '1', "dump_caps", no_vfo, 0, {}, 0, false, no_list, true},
    {Op::dump_state, 0x8F, "dump_state", no_vfo, 0, {}, 0, false},
    {Op::get_powerstat, 0x88, "get_powerstat", no_vfo, 0, {"Power Status"}, 1, true},
    // Hamlib's clients ask before every mode change whether the mode is locked.
    {Op::set_lock_mode, 0xA2, "set_lock_mode", no_vfo, 1, {}, 0, true},
    {Op::get_lock_mode, 0xA3, "get_lock_mode", no_vfo, 0, {"Locked"}, 1, true},
    {Op::quit, 'q', "quit", no_vfo, 0, {}, 0, true},
    {Op::quit, 'Q', "quit", no_vfo, 0, {}, 0, true},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next word of `line`, taken off its front; empty at the end. Words end at
// a blank or at a ";", which starts the next word (as its extended mark);
// repeated ";" count as one.
std::string_view take_word(std::string_view& line) {
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  while (start + 1 < line.size() && line[start] == ';' && line[start + 1] == ';') ++start;
  std::size_t end = start;
  while (end < line.size() && !is_blank(line[end]) && (end == start || line[end] != ';')) ++end;
  std::string_view word = line.substr(start, end - start);
  line.remove_prefix(end);
  return word;
}

// '+' and the other punctuation characters ask for the extended answer; the
// backslash starts a long name, "?" and "_" are commands of their own in Hamlib
// and "#" starts a comment.
bool is_extended_mark(char c) {
  return std::ispunct(static_cast<unsigned char>(c)) && c != '\\' && c != '?' && c != '_' &&
         c != '#';
}

const Command* find(std::string_view word) {
  if (word.size() > 1 && word.front() == '\\') {
    for (const Command& c : table)
      if (word.substr(1) == c.long_name) return &c;
    return nullptr;
  }
  if (word.size() != 1) return nullptr;
  const int code = static_cast<unsigned char>(word.front());
  for (const Command& c : table)
    if (code != 0 && c.short_code == code) return &c;
  return nullptr;
}

std::string rprt(int status) { return "RPRT " + std::to_string(-status) + "\n"; }

// A word as the extended answer echoes it: bytes a terminal would act on, and
// any outside plain ASCII, as \xNN.
std::string printable(std::string_view word) {
  std::string out;
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
      continue;
    }
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return out;
}

// The word after a lone ";" (one with nothing after it but blanks).
std::string_view take_command_word(std::string_view& line) {
  std::string_view word = take_word(line);
  while (word == ";") word = take_word(line);
  return word;
}

void take_arguments(std::string_view& line, Request& r) {
  for (int i = 0; i < r.command->input_count && r.complete; ++i) {
    std::string_view arg = take_word(line);
    r.complete = !arg.empty();
    if (!r.complete) break;
    r.args.emplace_back(arg);
    // "?" stands for all the arguments: the list of what the command takes.
    if (i == 0 && arg == "?" && r.command->lists) {
      r.list = true;
      break;
    }
  }
}

}  // namespace

std::optional<Request> next_request(std::string_view& line, bool vfo_mode) {
  std::string_view word = take_command_word(line);
  if (word.empty() || word.front() == '#') {
    line = {};
    return std::nullopt;
  }
  Request r;
  if (word.size() > 1 && is_extended_mark(word.front())) {
    r.extended = true;
    r.separator = word.front() == '+' ? '\n' : word.front();
    word.remove_prefix(1);
  }
  r.word = std::string(word.front() == '\\' ? word.substr(1) : word);
  r.command = find(word);
  if (!r.command) {
    // Without knowing the command there is no knowing where its arguments end.
    line = {};
    return r;
  }
  if (vfo_mode && r.command->takes_vfo) {
    r.vfo = std::string(take_word(line));
    r.complete = !r.vfo.empty();
  }
  take_arguments(line, r);
  return r;
}

std::string format(const Request& request, const Reply& reply) {
  const Command* c = request.command;
  if (c && c->op == Op::quit) return rprt(ok);
  // Hamlib answers this one line alone, and its extended form without the frame.
  if (c && c->op == Op::chk_vfo && reply.status == ok && !reply.values.empty())
    return (request.extended ? "ChkVFO: " : "") + reply.values.front() + "\n";
  const bool answered = reply.status == ok && !reply.values.empty();
  if (!request.extended) {
    if (!answered) return rprt(reply.status);
    std::string out;
    for (const std::string& v : reply.values) out += v + "\n";
    return c && c->plain_status ? out + rprt(ok) : out;
  }
  const char sep = request.separator;
  std::string out = (c ? std::string(c->long_name) : printable(request.word)) + ":";
  if (!request.vfo.empty()) out += " " + printable(request.vfo);
  for (const std::string& a : request.args) out += " " + printable(a);
  out += sep;
  if (answered) {
    for (std::size_t i = 0; i < reply.values.size(); ++i) {
      const bool named =
          c && c->named_values && !request.list && i < static_cast<std::size_t>(c->output_count);
      if (named) out += std::string(c->output_names[i]) + ": ";
      out += reply.values[i] + sep;
    }
  }
  return out + rprt(reply.status);
}

bool is_radio_set(Op op) {
  switch (op) {
    case Op::set_freq:
    case Op::set_mode:
    case Op::set_split_freq:
    case Op::set_split_mode:
    case Op::set_split_vfo:
    case Op::set_ptt:
    case Op::set_func:
    case Op::set_ctcss_tone:
    case Op::set_ctcss_sql:
    case Op::set_rptr_shift:
    case Op::set_rptr_offs:
      return true;
    default:
      return false;
  }
}

}  // namespace kestrel::links::rigctl
