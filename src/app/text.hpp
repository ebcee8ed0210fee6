// Small text helpers shared by every feature: number reading and writing the way
// the data files and the displays expect them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel::app {

// The leading decimal number of a text (blanks skipped, period as separator,
// anything after it ignored); 0 when the text does not start with a number.
double leading_number(std::string_view text);
// True when the whole text (blanks around it allowed) is one decimal number.
bool is_number(std::string_view text);
// True when the text (after blanks) starts with the number leading_number reads.
bool starts_with_number(std::string_view text);
// True when the text is a whole number without sign, fraction or exponent
// (blanks around it allowed); `value` receives it.
bool parse_whole(std::string_view text, long long& value);
// A number in its shortest decimal form: 144.2, 5, -0.5 (15 significant digits at most).
std::string shortest(double x);
// shortest(x) with one leading blank when x is not negative ("-" is its own sign).
std::string signed_text(double x);
// Five decimals, no leading zeros: 146.52 shows as "146.52000".
std::string freq_text(double mhz);
std::string trim(std::string_view s);
std::string to_upper(std::string_view s);
// Splits at every occurrence of the one-character separator.
std::vector<std::string> split(std::string_view s, char sep);
// Lines of a text read with CR LF, LF or CR ends (a final line without end counts).
std::vector<std::string> lines_of(std::string_view s);
// The text's last line has its line end (a CR alone counts).
bool ends_with_line_end(std::string_view s);
// Data-file comments: empty lines and lines whose first character is "#".
bool is_comment(std::string_view line);

}  // namespace kestrel::app
