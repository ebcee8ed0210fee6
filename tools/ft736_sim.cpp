// ft736-sim: the virtual FT-736R on a pseudo-terminal. The first line on
// standard output is the terminal's path; give it to KESTREL (--device PATH) or
// to any CAT program (Hamlib: rigctl -m 1010 -r PATH). The terminal stays
// offered when the program on the other side closes it, so it can come back.
// It can also play a radio that does not answer (switched off, a cable with
// its receive wire out) and one whose answers arrive mangled.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <utility>

#include "sim/ft736.hpp"

namespace {

volatile std::sig_atomic_t stop_requested = 0;
// SIGUSR1 switches answering off and on: how many times it has come.
volatile std::sig_atomic_t answer_toggles = 0;

void request_stop(int) { stop_requested = 1; }
void toggle_answering(int) { answer_toggles = answer_toggles + 1; }

// A pause longer than this after the first bytes of a command ends a short
// (4-byte) message command. Hamlib sends byte by byte 30 ms apart, but never a
// 4-byte fragment that looks like one.
constexpr int short_command_gap_ms = 10;
// How long to wait between looks while nobody has the terminal open.
constexpr int no_peer_wait_ms = 100;
// The radio answers a status query after it has taken the frame in and looked:
// at 4800 baud a 5-byte reply alone takes over 10 ms. Answering at once would
// let two replies of one polling round arrive together, which a real line
// never does. --reply-delay sets another, 0 for at once (a radio behind a fast
// adapter, or a program that reads late).
constexpr std::chrono::milliseconds default_reply_delay{20};
// --real-speed: one byte at 4800 baud with a start bit, 8 data bits and 2 stop
// bits takes 11 bit times, so the line carries 436 bytes a second.
constexpr std::chrono::nanoseconds byte_time{11'000'000'000LL / 4800};
// A reader that was late (stopped, or on a loaded machine) while bytes waited
// finds what the line carried meanwhile in the terminal's receive buffer, up
// to its 4096 bytes; after a quiet spell the line has carried nothing, and
// hands over no more than a UART's receive buffer of 16 bytes at once.
constexpr int late_credit_bytes = 4096;
constexpr int quiet_credit_bytes = 16;

const char* usage =
    "Usage: ft736-sim [--verbose] [--log FILE] [--bytes FILE] [--link PATH] [--reply-delay MS]\n"
    "                 [--silent] [--garble] [--real-speed]\n"
    "Offers a virtual FT-736R on a pseudo-terminal and prints its path on the first line.\n"
    "  -v, --verbose  print every decoded frame on standard output\n"
    "  --log FILE     append every decoded frame to FILE\n"
    "  --bytes FILE   append every byte received, in hex, to FILE (a record of the wire)\n"
    "  --link PATH    also make PATH a symbolic link to the terminal (removed at exit)\n"
    "  --reply-delay MS  answer status queries MS ms after they arrive (default 20; 0: at once)\n"
    "  --silent       start without answering, as a radio switched off; it still takes\n"
    "                 every frame. SIGUSR1 switches answering on, and off again\n"
    "                 (kill -USR1 PID), with or without --silent\n"
    "  --garble       answer with each reply's last (kind) byte lost, as a line at the\n"
    "                 wrong speed or a loose cable mangles them\n"
    "  --real-speed   read the line no faster than 4800 baud 8N2 carries it (436 bytes/s), so\n"
    "                 that a writer's buffer fills as on a real line; what a writer leaves\n"
    "                 behind when it closes the line is read at once\n"
    "  -h, --help     this text\n"
    "  --version      the release\n";

struct Settings {
  bool verbose = false;
  std::string log_path;
  std::string link_path;
  std::string bytes_path;
  std::chrono::milliseconds reply_delay = default_reply_delay;
  bool silent = false;
  bool garble = false;
  bool real_speed = false;
};

std::string time_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return buf;
}

class Output {
 public:
  Output(const Settings& s, std::FILE* log, std::FILE* bytes)
      : verbose_(s.verbose), log_(log), bytes_(bytes) {}
  // The bytes exactly as they came off the line, so a test can compare frames.
  void record(const std::uint8_t* data, std::size_t n) const {
    if (!bytes_) return;
    for (std::size_t i = 0; i < n; ++i) std::fprintf(bytes_, "%02X ", data[i]);
    std::fflush(bytes_);
  }
  void say(const std::string& words) const {
    const std::string line = time_now() + " " + words + "\n";
    if (verbose_) {
      std::fputs(line.c_str(), stdout);
      std::fflush(stdout);
    }
    if (log_) {
      std::fputs(line.c_str(), log_);
      std::fflush(log_);
    }
  }

 private:
  bool verbose_;
  std::FILE* log_;
  std::FILE* bytes_;
};

// The master side of a new pseudo-terminal in raw mode, or -1 with a reason on stderr.
int open_terminal(std::string& slave_path) {
  const int fd = posix_openpt(O_RDWR | O_NOCTTY);
  if (fd < 0) {
    std::fprintf(stderr, "ft736-sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return -1;
  }
  char name[128];
  if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
    std::fprintf(stderr, "ft736-sim: cannot set up the pseudo-terminal: %s\n",
                 std::strerror(errno));
    close(fd);
    return -1;
  }
  // Raw: every byte passes unchanged, nothing is echoed, no line editing.
  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    t.c_cflag |= CSTOPB;
    tcsetattr(fd, TCSANOW, &t);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  slave_path = name;
  return fd;
}

bool parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-v" || a == "--verbose") {
      s.verbose = true;
    } else if ((a == "--log" || a == "--link") && i + 1 < argc) {
      (a == "--log" ? s.log_path : s.link_path) = argv[++i];
    } else if (a == "--bytes" && i + 1 < argc) {
      s.bytes_path = argv[++i];
    } else if (a == "--reply-delay" && i + 1 < argc) {
      char* end = nullptr;
      const long ms = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || ms < 0 || ms > 10000) {
        std::fprintf(stderr, "ft736-sim: --reply-delay takes 0 to 10000 ms\n");
        return false;
      }
      s.reply_delay = std::chrono::milliseconds(ms);
    } else if (a == "--silent") {
      s.silent = true;
    } else if (a == "--garble") {
      s.garble = true;
    } else if (a == "--real-speed") {
      s.real_speed = true;
    } else if (a == "-h" || a == "--help") {
      std::fputs(usage, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::puts("ft736-sim " KESTREL_VERSION);
      std::exit(0);
    } else {
      std::fprintf(stderr, "ft736-sim: unknown argument %s\n%s", a.c_str(), usage);
      return false;
    }
  }
  return true;
}

// Points the link at the terminal. An existing link (left by an earlier run) is
// replaced; any other file of that name is left alone.
bool make_link(const std::string& link, const std::string& target) {
  struct stat st {};
  if (lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      std::fprintf(stderr, "ft736-sim: %s exists and is not a link; not replacing it\n",
                   link.c_str());
      return false;
    }
    unlink(link.c_str());
  }
  if (symlink(target.c_str(), link.c_str()) != 0) {
    std::fprintf(stderr, "ft736-sim: cannot make the link %s: %s\n", link.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}

// Replies waiting for their time on the line, oldest first.
using Clock = std::chrono::steady_clock;
using Pending = std::deque<std::pair<Clock::time_point, kestrel::sim::Reply>>;

void queue_replies(Pending& pending, const std::vector<kestrel::sim::Reply>& replies,
                   std::chrono::milliseconds delay) {
  for (const auto& r : replies) pending.emplace_back(Clock::now() + delay, r);
}

void send_due_replies(int fd, Pending& pending, const Output& out, bool garble) {
  while (!pending.empty() && pending.front().first <= Clock::now()) {
    const auto& r = pending.front().second;
    const std::size_t n = garble ? r.size() - 1 : r.size();
    // Nobody reading: the reply is lost, as on a real line.
    if (write(fd, r.data(), n) != static_cast<ssize_t>(n))
      out.say("reply not taken by the peer: " + kestrel::sim::hex(r.data(), n));
    pending.pop_front();
  }
}

// Whether the radio answers now: --silent, turned over by every SIGUSR1 since.
bool answering(const Settings& settings) { return settings.silent == (answer_toggles % 2 == 1); }
// Whole milliseconds until `t`, rounded up; 0 once it has come.
int ms_until(Clock::time_point t) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now());
  return std::max(0, static_cast<int>(left.count()));
}

// How long poll may wait: until the next reply is due, at most `idle_ms`.
int wait_ms(const Pending& pending, int idle_ms) {
  if (pending.empty()) return idle_ms;
  return std::min(idle_ms, ms_until(pending.front().first) + 1);
}

// The line at 4800 baud: the bytes it has carried by now, one byte time each.
// Unlimited, it hands over whatever is there.
class Line {
 public:
  explicit Line(bool real_speed) : limited_(real_speed) {}
  // A byte has come in by now (or the line is not limited).
  bool due() const { return !limited_ || Clock::now() >= next_; }
  Clock::time_point next() const { return next_; }
  // How many bytes may be read now: those the line has carried since the last read.
  std::size_t carried(std::size_t most) {
    if (!limited_) return most;
    const auto now = Clock::now();
    next_ = std::max(next_, now - (quiet_ ? quiet_credit_bytes : late_credit_bytes) * byte_time);
    asked_ = std::min(static_cast<std::size_t>((now - next_) / byte_time) + 1, most);
    return asked_;
  }
  // `n` bytes were read; fewer than carried() allowed: the writer had no more.
  void took(std::size_t n) {
    if (!limited_) return;
    next_ += static_cast<long>(n) * byte_time;
    quiet_ = n < asked_;
  }

 private:
  bool limited_;
  bool quiet_ = true;
  std::size_t asked_ = 0;
  Clock::time_point next_{};
};

int serve(int fd, const Output& out, const Settings& settings) {
  kestrel::sim::Ft736 radio;
  radio.on_frame = [&out](const std::string& words) { out.say(words); };
  bool peer = false;
  Pending pending;
  Line line(settings.real_speed);
  std::uint8_t buf[256];
  bool answers = answering(settings);
  while (!stop_requested) {
    if (answering(settings) != answers) {
      answers = !answers;
      out.say(answers ? "answering" : "silent");
    }
    send_due_replies(fd, pending, out, settings.garble);
    // Between two bytes of a limited line only a hang-up is looked for: what
    // the writer left behind then is read at once, nobody waits on its timing.
    const bool due = line.due();
    pollfd p{fd, static_cast<short>(due ? POLLIN : 0), 0};
    int timeout = wait_ms(pending, radio.partial_bytes() ? short_command_gap_ms : 200);
    if (!due) timeout = std::min(timeout, std::max(1, ms_until(line.next())));
    const int ready = poll(&p, 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "ft736-sim: poll: %s\n", std::strerror(errno));
      return 1;
    }
    if (ready == 0) {
      if (due && pending.empty()) radio.line_idle();
      continue;
    }
    const bool hung_up = p.revents & POLLHUP;
    ssize_t n = -1;
    if (p.revents & (POLLIN | POLLHUP))
      n = read(fd, buf, hung_up ? sizeof buf : line.carried(sizeof buf));
    // What a writer left behind is not line time.
    if (!hung_up) line.took(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n > 0) {
      if (!peer) out.say("peer connected");
      peer = true;
      out.record(buf, static_cast<std::size_t>(n));
      const std::vector<kestrel::sim::Reply> replies =
          radio.receive(buf, static_cast<std::size_t>(n));
      if (answers) queue_replies(pending, replies, settings.reply_delay);
      continue;
    }
    if (n < 0 && errno == EAGAIN) continue;
    // Hang-up (EIO or POLLHUP): nobody has the terminal open. Keep it and wait.
    if (peer) {
      out.say("peer closed the line");
      radio.drop_partial();
    }
    peer = false;
    poll(nullptr, 0, no_peer_wait_ms);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parse(argc, argv, settings)) return 2;

  struct sigaction sa {};
  sa.sa_handler = request_stop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  struct sigaction toggle {};
  toggle.sa_handler = toggle_answering;
  sigemptyset(&toggle.sa_mask);
  sigaction(SIGUSR1, &toggle, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::FILE* log = nullptr;
  if (!settings.log_path.empty()) {
    log = std::fopen(settings.log_path.c_str(), "a");
    if (!log) {
      std::fprintf(stderr, "ft736-sim: cannot open %s: %s\n", settings.log_path.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  std::FILE* bytes = nullptr;
  if (!settings.bytes_path.empty()) {
    bytes = std::fopen(settings.bytes_path.c_str(), "a");
    if (!bytes) {
      std::fprintf(stderr, "ft736-sim: cannot open %s: %s\n", settings.bytes_path.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  std::string slave;
  const int fd = open_terminal(slave);
  if (fd < 0) return 1;
  if (!settings.link_path.empty() && !make_link(settings.link_path, slave)) {
    close(fd);
    return 1;
  }
  std::printf("%s\n", slave.c_str());
  std::fflush(stdout);

  const Output out(settings, log, bytes);
  const int rc = serve(fd, out, settings);

  close(fd);
  if (!settings.link_path.empty()) unlink(settings.link_path.c_str());
  if (log) std::fclose(log);
  if (bytes) std::fclose(bytes);
  return rc;
}
