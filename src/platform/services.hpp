// What the core needs from the outside world. Each service is a small interface;
// the real implementations live in src/qt/ (or a Linux-specific file), the fakes
// in tests/support/.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::platform {

using Bytes = std::vector<std::uint8_t>;

// The CAT serial line: 4800 baud, no parity, 8 data bits, 2 stop bits.
class SerialPort {
 public:
  // A line that went away, or never opened, is tried again this often.
  static constexpr int reopen_interval_ms = 2000;

  // A line that has taken no byte of what waits in the port for this long has
  // stopped (a stalled adapter, a reader that no longer reads): long enough
  // that a line draining at 4800 baud never looks stopped, short enough that
  // the operator hears of a stop within moments.
  static constexpr int stall_ms = 3000;

  virtual ~SerialPort() = default;
  // Opens port N (1 to 4) or the device chosen on the command line. On failure
  // returns false and leaves the reason in error().
  virtual bool open(int port_number) = 0;
  // What reopen() did with the line chosen.
  enum class Reopen {
    open,     // the chosen line is open and in use
    awaited,  // it did not open (error() says why): the line in use is let go,
              // and the chosen one is taken up as soon as it is there (on_restored)
    refused,  // it is not this program's to take (error() says whose it is):
              // the line in use is kept as it was
  };
  // Takes the line the operator has chosen while running (Setup, Comm Port):
  // `device`, or port N's when `device` is empty, in place of the one in use.
  virtual Reopen reopen(const std::string& device, int port_number) = 0;
  virtual bool is_open() const = 0;
  virtual std::string device() const = 0;
  virtual std::string error() const = 0;
  // Hands all bytes to the port, which keeps what the line cannot take yet and
  // passes it on, in order and whole, as the line takes it: a full buffer only
  // makes the bytes wait. False when the port is not open (nothing was taken).
  virtual bool write(const Bytes& bytes) = 0;
  // Bytes handed to write() that have not gone out on the line yet, those in
  // a serial driver's own transmit buffer included; 0 when the port is not open.
  virtual std::size_t bytes_to_write() const = 0;
  virtual std::size_t bytes_waiting() const = 0;
  virtual Bytes read_all() = 0;
  // Raised on the UI thread when bytes are waiting (a reply may come in pieces).
  std::function<void()> on_receive;
  // Raised on the UI thread, never from inside write(), once the port has
  // passed on everything it was handed (bytes_to_write() back to 0).
  std::function<void()> on_all_written;
  // Raised once when the line has taken nothing for stall_ms while bytes wait
  // (true), and once when it takes bytes again (false).
  std::function<void(bool stalled)> on_stall;
  // Raised once when an open port fails while running (adapter pulled).
  std::function<void(const std::string&)> on_failure;
  // Raised once when a port that failed is open again on the same device (the
  // adapter plugged back in); the radio may have missed what was sent meanwhile.
  std::function<void()> on_restored;
  // Raised once when something other than the device that was opened appears
  // at the port's path (another adapter, a new pseudo-terminal at the number
  // of one that went): it is left alone, and the text says why.
  std::function<void(const std::string&)> on_refused;
};

// The serial device the radio is on, as this desktop keeps it: ft736.cfg holds
// only a port number (1 to 4, /dev/ttyS0 to 3), so a USB adapter's path is
// saved beside it, in the user's own settings, leaving that file as it is.
class SerialDevices {
 public:
  virtual ~SerialDevices() = default;
  // The saved device path; empty when none is saved (the port number stands).
  virtual std::string saved() const = 0;
  // Saves `path`; an empty path removes the saved one. Empty on success,
  // otherwise the reason, naming the settings file.
  virtual std::string save(const std::string& path) = 0;
  // The serial devices present now to choose from, the stable names under
  // /dev/serial/by-id first.
  virtual std::vector<std::string> present() const = 0;
  // Where the saved path is kept (the settings file's path).
  virtual std::string where() const = 0;
};

// The pacing pause in front of a CAT frame, timed by the event loop so that
// everything else goes on meanwhile. `done` runs once the pause for `count`
// (platform/pace.hpp) has passed, never earlier; for a count of 0 it runs
// before pause() returns. One pause runs at a time.
class Pacer {
 public:
  virtual ~Pacer() = default;
  virtual void pause(std::uint32_t count, std::function<void()> done) = 0;
};

// Modal prompts. Titles carry the program name "KESTREL" unless a caller says otherwise.
class Prompts {
 public:
  virtual ~Prompts() = default;
  // Cancel and an empty answer both come back as an empty text.
  virtual std::string input_box(const std::string& prompt, const std::string& title,
                                const std::string& preset) = 0;
  virtual void message_box(const std::string& text, const std::string& title) = 0;
  // A message box with, beside its OK, a button that opens `file` (a document
  // on this system) in the desktop's own viewer.
  virtual void message_box_opening(const std::string& text, const std::string& title,
                                   const std::string& file) = 0;
  // Empty when cancelled.
  virtual std::string open_file(const std::string& title, const std::string& preset) = 0;
  virtual void beep() = 0;
  // Let pending window events run (the operator may act meanwhile).
  virtual void do_events() = 0;
};

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
  // Seconds since some fixed point, for intervals.
  virtual double monotonic_seconds() const = 0;
  // The system number format's decimal separator ("." or ",").
  virtual char decimal_separator() const = 0;
};

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) const = 0;
  // The README that came with this program, where it is on this system;
  // empty when it is not there.
  virtual std::string readme_file() const = 0;
};

// A file held open for appending (the S-meter log).
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  virtual bool write(const std::string& text) = 0;
  virtual void close() = 0;
};

// The most a data file may hold. The program's own files are a few kilobytes;
// anything near this is not one of them, and reading it whole would cost the
// memory and time of a file that size on every read.
inline constexpr std::uintmax_t max_data_file_bytes = 16u * 1024 * 1024;

// What stands under a file's name as last seen: a change of either means the
// file was written.
struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t modified_ns = 0;
  // The file was last written so long ago that a new write is bound to show
  // in the stamp; a file written a moment ago may be written again within the
  // clock's resolution, leaving the stamp as it was.
  bool settled = false;
  bool operator==(const FileStamp&) const = default;
};

// The data files in the working directory. Names are matched without regard to
// case when reading; CR LF is written; CR LF, LF or CR alone is read as a line end.
class DataFiles {
 public:
  virtual ~DataFiles() = default;
  // The whole file, or nothing when it is missing, unreadable, not a plain file,
  // larger than max_data_file_bytes, or another user's in a directory other
  // users can write.
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // Why the name cannot be read although something stands under it, naming the
  // file and what it is ("... is a directory", "... is 104857600 bytes ...",
  // "... cannot be read: Permission denied", a link to nothing, another
  // user's file); empty when it can be read or nothing is there.
  virtual std::string refusal(const std::string& /*name*/) const { return {}; }
  // What the operator must know at start about who else can write here: the
  // directory, when other users can write it, and each file in it they can.
  virtual std::vector<std::string> trust_warnings() const { return {}; }
  // The file's size and modification time; nothing when it is not a plain file.
  virtual std::optional<FileStamp> stamp(const std::string& /*name*/) const { return std::nullopt; }
  // Removes the temporary files a rewrite of `name` left behind when the program
  // was killed in mid-write (its own name pattern, its own user, plain files).
  virtual void remove_leftovers(const std::string& /*name*/) {}
  virtual bool exists(const std::string& name) const = 0;
  // Replaces the file whole: a temporary file in the same directory renamed over
  // the old one, so a failed write never loses the old file. A name that is a
  // symbolic link is written through it: the temporary file goes beside the
  // file the link points to and replaces that, and the link stays. Empty on
  // success, otherwise the reason.
  virtual std::string replace(const std::string& name, const std::string& content) = 0;
  // Appends without rewriting. Empty on success, otherwise the reason.
  virtual std::string append(const std::string& name, const std::string& content) = 0;
  virtual std::unique_ptr<AppendFile> open_append(const std::string& name, std::string& error) = 0;
  // The full path a name resolves to (for messages).
  virtual std::string path_of(const std::string& name) const = 0;
};

class ParallelPort {
 public:
  virtual ~ParallelPort() = default;
  // Makes the port at the I/O address the one written to, so a port that cannot
  // be reached is known before the first byte. Empty on success, otherwise the
  // reason, naming the device. An address of 0 or less means no port: a device
  // held is let go.
  virtual std::string set_address(int /*address*/) { return {}; }
  // Writes one byte to the data register at the I/O address. Empty on success.
  virtual std::string write(int address, std::uint8_t byte) = 0;
};

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts a program as a separate process. Empty on success, otherwise the reason.
  virtual std::string start(const std::string& command_line, int window_state) = 0;
};

}  // namespace kestrel::platform
