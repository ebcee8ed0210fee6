// The line protocol KESTREL's local DDE transport speaks (docs/dde-protocol.md):
// escaped fields separated by single blanks, one transaction a line. Plain C++,
// so that the tools and the fuzz targets read and write lines without the
// transport.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::platform::dde_wire {

// The longest line either side accepts, its LF included.
inline constexpr std::size_t max_line = 64 * 1024;
// Replies a client has not read yet; past this the server drops the client.
inline constexpr std::size_t max_unsent = 1024 * 1024;

// A field on the wire: bytes 0x21 to 0x7E except "%" stand for themselves, every
// other byte is "%" and two upper-case hex digits.
std::string escape(std::string_view raw);
// Nothing when the field holds a byte outside 0x21..0x7E or a broken escape.
std::optional<std::string> unescape(std::string_view field);
// One line (LF included) of escaped fields separated by single blanks.
std::string line(std::initializer_list<std::string_view> fields);
// The fields of one line without its LF; nothing when a field is malformed.
std::optional<std::vector<std::string>> split(std::string_view line);

}  // namespace kestrel::platform::dde_wire
