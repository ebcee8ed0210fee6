// What one feature keeps for itself between events: state no other module
// reads, so it stays out of the station record and lives with the context, one
// struct a feature.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/services.hpp"

namespace kestrel::app {

struct FeatureState {
  struct DataFiles {
    // What was last said of each data file that could not be used, by its
    // name in capitals: a reason is said once, not at every read.
    std::map<std::string, std::string> refusals_said;
  } data_files;

  struct Bands {
    // True while send_rx_freq runs the click action of the band button it brings
    // in line: the action leaves the band's frame to send_rx_freq, and a frame
    // the tuning bar sends from inside it does not realign the band again, so
    // band frequencies stored outside their own band cannot recurse without end.
    bool alignment_running = false;
  } bands;

  struct Mox {
    // A double click on the MOX panel latches transmit: the release that ends
    // the double click does not unkey, the next press does.
    bool latched = false;
    bool swallow_release = false;  // the coming mouse-up belongs to a double click
    bool press_unlatched = false;  // the last press ended a latch: its gesture keys nothing
    // Counts every keying of the transmitter, whoever keyed it: whoever keeps
    // track of a key of its own knows by it whether the key in force is still that one.
    std::uint64_t keyings = 0;
  } mox;

  struct Wisp {
    std::string last_line;  // the last line followed, as it was taken
  } wisp;

  struct Rigctld {
    // "ON" while a client's connection holds the external control it switched
    // on, so that the last one to go gives it back.
    std::string control = "OFF";
    // After a client switched full duplex on, the radio's full-duplex
    // frequencies and modes are whatever it last had: the first set of each goes
    // out even when it equals the record.
    struct Unsent {
      bool rx_freq = false, tx_freq = false, rx_mode = false, tx_mode = false;
    } unsent;
    // The client whose T 1 keyed the transmitter (0: none), and which keying
    // that was; a client that goes while its key is in force is unkeyed.
    struct PttKey {
      std::uint64_t client = 0;
      std::uint64_t keying = 0;
    } ptt;
    // A spell of full duplex in which clients have only tuned the receive side:
    // said once on the error window. A client that names the transmit side or
    // asks for full duplex itself knows of it.
    struct DuplexNote {
      bool known = false;
      bool said = false;
    } duplex;
    // A client's \set_lock_mode 1: mode sets are answered and change nothing,
    // as Hamlib's own lock does, until a client unlocks or the last one goes.
    bool mode_locked = false;
  } rigctld;

  struct Graph {
    int tick = 0;  // S-meter replies counted between points while it is active
    bool active = false;
  } graph;

  struct Log {
    // Its lines cannot be written: the error window says so once, not for every line.
    bool write_failed = false;
  } log;

  struct Parport {
    // The driver's last complaint, shown once; cleared when a write gets through.
    std::string error;
  } parport;

  struct TimerFile {
    // What was wrong with timer.dat when it last could not be used (empty: it
    // reads well), so a lasting fault is reported once, and once more when it clears.
    std::string problem;
    // timer.dat as last read, and the event it held then (its doppler source
    // left out, being taken once): an unchanged file is not read again.
    struct Event {
      std::string keyword, selection;
    };
    std::optional<platform::FileStamp> stamp;
    std::optional<Event> last_event;
  } timer_file;
};

}  // namespace kestrel::app
