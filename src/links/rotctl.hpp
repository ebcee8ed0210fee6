// The antenna position to a Hamlib rotator daemon (rotctld): every position the
// antenna data shows is sent as a set_pos command, "P AZ EL". This is the
// protocol alone, without a socket: what goes out for each event, how the
// daemon's answers are read, and what the operator is told. The socket is
// the Qt front end's.
//
// One command is out at a time. Positions that come while it is answered
// replace one another, and only the newest goes next: a tracker updating faster
// than the rotator answers never builds up a backlog, and a daemon that stops
// reading cannot make this side store without end.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::links::rotctl {

// How soon a lost or refused connection is tried again.
inline constexpr int retry_ms = 5000;

struct Position {
  double azimuth = 0, elevation = 0;
};

// The two numbers of the antenna data (" 123| 45"), each read as a leading
// number; nothing when the text holds no bar or either side starts with no
// number: a position is known only when both its halves are.
std::optional<Position> position_of(std::string_view antenna_data);

// How far the rotator turns, in degrees, as the daemon reports it. Until it
// has, a rotator that turns once round and from the horizon up.
struct Limits {
  double min_az = 0, max_az = 360, min_el = 0, max_el = 90;
};
// The limits in the lines of a dump_state answer ("Minimum Azimuth: -180.000000"
// in the extended form, "min_az=-180.000000" in the plain one); nothing unless
// all four are there.
std::optional<Limits> read_limits(const std::vector<std::string>& lines);

// "P 123.0 45.0\n": degrees to a tenth, as rotctl writes them, the azimuth
// turned into 0..360 and then, for a rotator whose travel is given otherwise
// (-180..180), into the same direction within its limits; the elevation held
// within the rotator's own (90 for one that stops there). Nothing when the
// position is not to be sent: an elevation below the horizon, or no number.
std::optional<std::string> set_pos_command(Position p, const Limits& limits);

// Hamlib's own text for a result code ("RPRT -1": "Invalid parameter").
std::string error_text(int code);

// The link's state between events.
struct Link {
  std::string where;  // "127.0.0.1:4533", as the operator gave it
  Limits limits;
  bool connected = false;
  enum class Awaiting { Nothing, Limits, Position } awaiting = Awaiting::Nothing;
  // The newest position shown that may be sent, sent or not.
  std::optional<Position> wanted;
  // The last set_pos written on this connection; the same one is not sent again.
  std::string sent;
  std::string partial;                    // the start of an answer line
  std::vector<std::string> answer;        // the lines of an answer not ended yet
  bool loss_said = false;                 // the connection's trouble is on the error window
  std::deque<std::string> refusals_said;  // positions whose refusal has been said
};

// What one event makes the link do.
struct Step {
  std::string send;              // bytes for the daemon
  std::vector<std::string> say;  // what the operator is told
};

Step connected(Link& link);
// The antenna data shows a new position: it is sent at once.
Step shown(Link& link, Position p);
// The same, kept to be sent by send_wanted: the positions of one turn of the
// event loop (a tracker's azimuth and elevation, two events) go out as one.
void noted(Link& link, Position p);
// The newest position goes out if nothing is awaited and it differs from the last sent.
Step send_wanted(Link& link);
Step received(Link& link, std::string_view bytes);
// The connection is gone or could not be made; `why` as the socket tells it.
Step lost(Link& link, const std::string& why);
// Nothing is out waiting for an answer and the newest position has gone out,
// or there is no connection to send it on.
bool settled(const Link& link);

}  // namespace kestrel::links::rotctl
