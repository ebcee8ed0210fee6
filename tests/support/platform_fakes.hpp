// Fakes of the platform services for headless tests, with nothing of the
// program above them. The serial port and the pacer share one transcript, so a
// test reads frames and pauses in the order they happened, as hex text:
// "00 00 00 00 0E".
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace kestrel::test {

std::string hex(const platform::Bytes& b);
platform::Bytes unhex(const std::string& text);

struct Transcript {
  // Frames as hex text and "pace N" entries, in order.
  std::vector<std::string> entries;
  // Only the frames.
  std::vector<std::string> frames() const;
  void clear() { entries.clear(); }
};

class FakeSerial : public platform::SerialPort {
 public:
  explicit FakeSerial(Transcript& t) : t_(t) {}
  bool open(int port_number) override;
  // The device taken is `device`, else "port N"; with `refuse_reopen` set the
  // line in use is kept, as for a device another KESTREL has.
  Reopen reopen(const std::string& device, int port_number) override;
  std::string refuse_reopen;  // the refusal's reason
  bool is_open() const override { return open_; }
  std::string device() const override { return device_; }
  std::string error() const override { return error_; }
  // Bytes written are on the transcript at once, as handed to the port.
  bool write(const platform::Bytes& bytes) override;
  std::size_t bytes_to_write() const override { return open_ ? held_ : 0; }
  std::size_t bytes_waiting() const override { return incoming_.size(); }
  platform::Bytes read_all() override;
  // The radio sends these bytes and raises the receive notification.
  void receive(const platform::Bytes& bytes);
  void receive(const std::string& hex_text) { receive(unhex(hex_text)); }

  // The line goes dead (or comes back) as the real port's would, without a word.
  void set_open(bool open) { open_ = open; }

  // Holding, the line takes nothing: what is written waits in the port (a
  // full output buffer) until release() lets it go.
  bool hold = false;
  // The line takes all that waits, and the port says so as the real one does;
  // what is written later waits again while `hold` stays set.
  void release();
  // The line takes nothing for a while (true), or takes bytes again (false).
  void stall(bool stalled) {
    if (on_stall) on_stall(stalled);
  }

  bool fail_open = false;
  bool fail_write = false;
  int opened_port = 0;

 private:
  Transcript& t_;
  bool open_ = false;
  std::string device_ = "/dev/null";
  std::string error_;
  platform::Bytes incoming_;
  std::size_t held_ = 0;
};

// Pauses are "pace N" entries in the transcript. Normally a pause is over at
// once (time is simulated), so an action's frames are all out when it returns;
// holding, each pause waits until the test ends it, as the event loop would
// meanwhile serve other events.
class FakePacer : public platform::Pacer {
 public:
  explicit FakePacer(Transcript& t) : t_(t) {}
  void pause(std::uint32_t count, std::function<void()> done) override {
    t_.entries.push_back("pace " + std::to_string(count));
    if (!hold) {
      done();
      return;
    }
    pending_ = std::move(done);
  }
  bool hold = false;
  bool pausing() const { return static_cast<bool>(pending_); }
  // Ends the running pause; the next may start at once.
  void finish() {
    std::function<void()> done = std::move(pending_);
    pending_ = nullptr;
    if (done) done();
  }
  void finish_all() {
    while (pending_) finish();
  }

 private:
  Transcript& t_;
  std::function<void()> pending_;
};

class FakePrompts : public platform::Prompts {
 public:
  std::string input_box(const std::string& prompt, const std::string& title,
                        const std::string& preset) override;
  void message_box(const std::string& text, const std::string& title) override;
  // As a message box; the file it offers to open is kept in `files_offered`.
  void message_box_opening(const std::string& text, const std::string& title,
                           const std::string& file) override;
  std::string open_file(const std::string& title, const std::string& preset) override;
  void beep() override { ++beeps; }
  void do_events() override {
    ++events_runs;
    if (on_do_events) on_do_events();
  }

  // Scripted answers, taken in order; an empty queue answers "" (cancel).
  std::deque<std::string> answers;
  std::deque<std::string> file_answers;
  // What was asked and shown.
  std::vector<std::string> prompts, presets, messages, titles, files_offered;
  int beeps = 0, events_runs = 0;
  std::function<void()> on_do_events;
};

class FakeClock : public platform::Clock {
 public:
  platform::LocalTime now() const override { return time; }
  double monotonic_seconds() const override { return seconds; }
  char decimal_separator() const override { return separator; }
  platform::LocalTime time{2026, 12, 22, 10, 30, 0};
  double seconds = 0;
  char separator = '.';
};

class FakeEnvironment : public platform::Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
  std::string readme_file() const override { return readme; }
  std::map<std::string, std::string> vars;
  std::string readme;
};

class FakeParallel : public platform::ParallelPort {
 public:
  std::string set_address(int address) override {
    addresses.push_back(address);
    return fail;
  }
  std::string write(int address, std::uint8_t byte) override {
    if (!fail.empty()) return fail;
    writes.emplace_back(address, byte);
    return {};
  }
  std::vector<int> addresses;
  std::vector<std::pair<int, std::uint8_t>> writes;
  // The driver's complaint for every call, when set.
  std::string fail;
};

class FakeProcess : public platform::ProcessStarter {
 public:
  std::string start(const std::string& command_line, int window_state) override {
    started.emplace_back(command_line, window_state);
    return fail;
  }
  std::vector<std::pair<std::string, int>> started;
  std::string fail;
};

// The saved device path and the devices present, held in memory.
class FakeSerialDevices : public platform::SerialDevices {
 public:
  std::string saved() const override { return path; }
  std::string save(const std::string& p) override {
    if (fail.empty()) {
      path = p;
      ++saves;
    }
    return fail;
  }
  std::vector<std::string> present() const override { return devices; }
  std::string where() const override { return "/home/op/.config/kestrel/kestrel.conf"; }
  std::string path;
  std::vector<std::string> devices;
  int saves = 0;
  // The reason every save gives, when set.
  std::string fail;
};

// A temporary data directory removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kestrel::test
