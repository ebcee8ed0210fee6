#include "links/rotctl.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/text.hpp"

namespace kestrel::links::rotctl {

namespace {

// The daemon's longest answer line is well under this; a peer that sends more
// without a line end is not a rotctld, and what it sent is dropped.
constexpr std::size_t max_line = 4096;
// dump_state has about a dozen lines; more are not kept.
constexpr std::size_t max_answer_lines = 64;
// Refused positions remembered, so that each is said once.
constexpr std::size_t max_refusals_kept = 32;

// Beyond 2^53 a double holds no fractions anyway, and x * 10 could overflow.
double tenths(double x) {
  if (std::abs(x) >= 0x1p53) return x;
  return std::round(x * 10) / 10 + 0.0;
}

// Room for any finite double in fixed notation: antenna data can hold a number
// of hundreds of digits, and a cut-off command would run into the next one.
std::string degrees(double x) {
  std::array<char, std::numeric_limits<double>::max_exponent10 + 16> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, 1);
  return std::string(buf.data(), r.ptr);
}

double turned_into_limits(double azimuth, const Limits& limits) {
  double az = std::fmod(tenths(azimuth), 360.0);
  if (az < 0) az += 360.0;
  az = tenths(az);
  if (az >= 360.0) az -= 360.0;
  if (az > limits.max_az && az - 360.0 >= limits.min_az) return az - 360.0;
  if (az < limits.min_az && az + 360.0 <= limits.max_az) return az + 360.0;
  return az;
}

// Elevation within the rotator's travel, to the tenth it is written in: one above
// its top (a satellite overhead given as 95) points as high as the rotator goes
// rather than being refused with every azimuth that follows.
double fitted_elevation(double elevation, const Limits& limits) {
  const double lowest = std::ceil(limits.min_el * 10) / 10;
  const double highest = std::floor(limits.max_el * 10) / 10;
  const double el = tenths(elevation);
  if (!(lowest <= highest)) return el;
  return std::clamp(el, lowest, highest) + 0.0;
}

// The code of a result line "RPRT n"; nothing for any other line.
std::optional<int> result_code(std::string_view line) {
  constexpr std::string_view head = "RPRT ";
  if (line.substr(0, head.size()) != head) return std::nullopt;
  line.remove_prefix(head.size());
  int code = 0;
  const auto r = std::from_chars(line.data(), line.data() + line.size(), code);
  if (r.ec != std::errc() || r.ptr != line.data() + line.size()) return std::nullopt;
  return code;
}

// The value after the first of `names` a line starts with.
std::optional<double> value_after(const std::vector<std::string>& lines,
                                  std::initializer_list<std::string_view> names) {
  for (const std::string& line : lines)
    for (std::string_view name : names)
      if (line.rfind(name, 0) == 0 && app::is_number(std::string_view(line).substr(name.size())))
        return app::leading_number(std::string_view(line).substr(name.size()));
  return std::nullopt;
}

Step& say(Step& step, std::string line) {
  step.say.push_back(std::move(line));
  return step;
}

// The newest position goes out when nothing is awaited and it differs from
// the last one sent.
Step send_next(Link& link) {
  Step step;
  if (!link.connected || link.awaiting != Link::Awaiting::Nothing || !link.wanted) return step;
  std::optional<std::string> command = set_pos_command(*link.wanted, link.limits);
  if (!command || *command == link.sent) return step;
  link.sent = *command;
  link.awaiting = Link::Awaiting::Position;
  step.send = *command;
  return step;
}

// A refusal is said once for each position, however often it is refused.
void refused(Link& link, int code, Step& step) {
  if (std::find(link.refusals_said.begin(), link.refusals_said.end(), link.sent) !=
      link.refusals_said.end())
    return;
  link.refusals_said.push_back(link.sent);
  if (link.refusals_said.size() > max_refusals_kept) link.refusals_said.pop_front();
  std::string position = link.sent.substr(2);
  if (!position.empty() && position.back() == '\n') position.pop_back();
  const auto blank = position.find(' ');
  say(step, "the rotator at " + link.where + " refused azimuth " + position.substr(0, blank) +
                ", elevation " + position.substr(blank + 1) + ": " + error_text(code));
}

void take_line(Link& link, const std::string& line, Step& step) {
  const std::optional<int> code = result_code(line);
  if (link.awaiting == Link::Awaiting::Nothing) return;
  if (!code) {
    if (link.answer.size() < max_answer_lines) link.answer.push_back(line);
    return;
  }
  if (link.awaiting == Link::Awaiting::Limits) {
    // A daemon without dump_state (or with another form of it) keeps the
    // limits a rotator usually has.
    if (*code == 0)
      if (std::optional<Limits> limits = read_limits(link.answer)) link.limits = *limits;
  } else if (*code != 0) {
    refused(link, *code, step);
  }
  link.answer.clear();
  link.awaiting = Link::Awaiting::Nothing;
}

}  // namespace

std::optional<Position> position_of(std::string_view antenna_data) {
  const auto bar = antenna_data.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view azimuth = antenna_data.substr(0, bar);
  const std::string_view elevation = antenna_data.substr(bar + 1);
  // An empty box is no elevation, not 0.
  if (!app::starts_with_number(azimuth) || !app::starts_with_number(elevation)) return std::nullopt;
  return Position{app::leading_number(azimuth), app::leading_number(elevation)};
}

std::optional<Limits> read_limits(const std::vector<std::string>& lines) {
  const auto min_az = value_after(lines, {"Minimum Azimuth:", "min_az="});
  const auto max_az = value_after(lines, {"Maximum Azimuth:", "max_az="});
  const auto min_el = value_after(lines, {"Minimum Elevation:", "min_el="});
  const auto max_el = value_after(lines, {"Maximum Elevation:", "max_el="});
  if (!min_az || !max_az || !min_el || !max_el) return std::nullopt;
  return Limits{*min_az, *max_az, *min_el, *max_el};
}

std::optional<std::string> set_pos_command(Position p, const Limits& limits) {
  if (!std::isfinite(p.azimuth) || !std::isfinite(p.elevation) || p.elevation < 0)
    return std::nullopt;
  return "P " + degrees(turned_into_limits(p.azimuth, limits)) + " " +
         degrees(fitted_elevation(p.elevation, limits)) + "\n";
}

std::string error_text(int code) {
  // Hamlib 4.5's rigerror() texts, by the code's magnitude.
  static constexpr const char* texts[] = {
      "Command completed successfully",
      "Invalid parameter",
      "Invalid configuration",
      "Memory shortage",
      "Feature not implemented",
      "Communication timed out",
      "IO error",
      "Internal Hamlib error",
      "Protocol error",
      "Command rejected by the rig",
      "Command performed, but arg truncated, result not guaranteed",
      "Feature not available",
      "Target VFO unaccessible",
      "Communication bus error",
      "Communication bus collision",
      "NULL RIG handle or invalid pointer parameter",
      "Invalid VFO",
      "Argument out of domain of func",
      "Function deprecated",
      "Security error password not provided or crypto failure",
      "Rig is not powered on",
  };
  const long magnitude = std::labs(static_cast<long>(code));
  if (magnitude < static_cast<long>(std::size(texts))) return texts[magnitude];
  return "Hamlib error " + std::to_string(code);
}

Step connected(Link& link) {
  link.connected = true;
  link.sent.clear();
  link.partial.clear();
  link.answer.clear();
  Step step;
  if (link.loss_said) say(step, "the rotator at " + link.where + " is connected again");
  link.loss_said = false;
  // The extended form, so that the answer ends in a result line whatever the
  // daemon's version writes before it.
  link.awaiting = Link::Awaiting::Limits;
  step.send = "+\\dump_state\n";
  return step;
}

Step shown(Link& link, Position p) {
  noted(link, p);
  return send_next(link);
}

void noted(Link& link, Position p) {
  // A position below the horizon is not sent, and the rotator stays where the
  // last one above it put it, after a reconnect too.
  if (set_pos_command(p, link.limits)) link.wanted = p;
}

Step send_wanted(Link& link) { return send_next(link); }

Step received(Link& link, std::string_view bytes) {
  Step step;
  link.partial.append(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = link.partial.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string line = link.partial.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    take_line(link, line, step);
  }
  link.partial.erase(0, start);
  if (link.partial.size() > max_line) link.partial.clear();
  Step next = send_next(link);
  step.send = next.send;
  return step;
}

Step lost(Link& link, const std::string& why) {
  link.connected = false;
  link.awaiting = Link::Awaiting::Nothing;
  link.sent.clear();
  link.partial.clear();
  link.answer.clear();
  Step step;
  if (link.loss_said) return step;
  link.loss_said = true;
  return say(step, "the rotator at " + link.where + " cannot be reached (" + why +
                       "); it is tried again every " + std::to_string(retry_ms / 1000) + " s");
}

bool settled(const Link& link) {
  if (!link.connected) return true;
  if (link.awaiting != Link::Awaiting::Nothing) return false;
  if (!link.wanted) return true;
  const std::optional<std::string> command = set_pos_command(*link.wanted, link.limits);
  return !command || *command == link.sent;
}

}  // namespace kestrel::links::rotctl
