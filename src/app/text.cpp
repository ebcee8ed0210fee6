#include "app/text.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kestrel::app {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the leading number at s (sign, digits, one period, digits, exponent).
std::size_t number_length(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t exp_digits = 0;
    while (j < s.size() && is_digit(s[j])) ++j, ++exp_digits;
    if (exp_digits > 0) i = j;
  }
  return i;
}

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

}  // namespace

double leading_number(std::string_view text) {
  text = skip_blanks(text);
  std::size_t n = number_length(text);
  if (n == 0) return 0;
  // from_chars reads the period whatever the C locale says (Qt sets it from the
  // environment, and a comma locale would cut 144.2 down to 144).
  std::string_view digits = text.substr(0, n);
  if (digits.front() == '+') digits.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

bool is_number(std::string_view text) {
  std::string t = trim(text);
  std::size_t n = number_length(t);
  return n > 0 && n == t.size();
}

bool starts_with_number(std::string_view text) { return number_length(skip_blanks(text)) > 0; }

bool parse_whole(std::string_view text, long long& value) {
  std::string t = trim(text);
  if (t.empty() || t.size() > 18) return false;
  for (char c : t)
    if (!is_digit(c)) return false;
  value = std::atoll(t.c_str());
  return true;
}

std::string shortest(double x) {
  if (!std::isfinite(x)) return "0";
  if (x == 0) return "0";
  // to_chars writes a period in every locale: the data files are read back with one.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  if (s.find('e') != std::string::npos) {
    // Write without an exponent: fixed form, trailing zeros removed.
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 15);
    s.assign(buf, r.ptr);
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A negative too small for the digits kept is a zero, and reads back as one.
    if (s == "-0") s = "0";
  }
  return s;
}

std::string signed_text(double x) {
  std::string s = shortest(x);
  return s[0] == '-' ? s : " " + s;
}

std::string freq_text(double mhz) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.5f", mhz);
  std::string s = buf;
  // "####.00000" writes no leading zero before the point.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string to_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::vector<std::string> lines_of(std::string_view s) {
  // CR LF, LF and a CR alone each end a line: files come from editors of every kind.
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    out.emplace_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) out.emplace_back(s.substr(start));
  return out;
}

bool ends_with_line_end(std::string_view s) {
  return !s.empty() && (s.back() == '\n' || s.back() == '\r');
}

bool is_comment(std::string_view line) { return line.empty() || line.front() == '#'; }

}  // namespace kestrel::app
