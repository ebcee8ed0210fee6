/*
 * Turns fields into one line of text and back: line() escapes each field before joining, and
 * split() cuts at blanks before unescaping. Escaping leaves no blank or LF inside a field, so a
 * value containing either cannot be mistaken for a boundary.
 */
#include "platform/dde_wire.hpp"

namespace kestrel::platform::dde_wire {

std::string escape(std::string_view raw) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(raw.size());
  // Unsigned, so that a byte from 0x80 up indexes the digits at 8 to 15, not below zero: 0xE9
  // becomes "%E9".
  for (unsigned char c : raw) {
    if (c > 0x20 && c < 0x7F && c != '%') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::optional<std::string> unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c <= 0x20 || c >= 0x7F) return std::nullopt;
    if (c != '%') {
      out += static_cast<char>(c);
      continue;
    }
    // Both digits must lie inside the field: "%4" fails here, "%41" gives "A".
    if (i + 2 >= field.size()) return std::nullopt;
    int hi = hex_value(field[i + 1]), lo = hex_value(field[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string line(std::initializer_list<std::string_view> fields) {
  std::string out;
  for (std::string_view f : fields) {
    if (!out.empty()) out += ' ';
    out += escape(f);
  }
  out += '\n';
  return out;
}

std::optional<std::vector<std::string>> split(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    std::size_t blank = line.find(' ', from);
    std::string_view raw =
        line.substr(from, blank == std::string_view::npos ? blank : blank - from);
    std::optional<std::string> f = unescape(raw);
    if (!f) return std::nullopt;
    fields.push_back(std::move(*f));
    // An empty line yields one empty field and a trailing blank adds another, so a successful
    // result is never empty.
    if (blank == std::string_view::npos) return fields;
    from = blank + 1;
  }
}

}  // namespace kestrel::platform::dde_wire
