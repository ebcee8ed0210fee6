// Everything a behaviour test needs: the platform fakes, a temporary data
// directory and the context, wired as the floor the test executable stands on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/kestrel.hpp"
#include "platform/dir_files.hpp"
#include "support/platform_fakes.hpp"

namespace kestrel::test {

// Each test executable wires its station with its own floor's wire_* functions
// and those of the floors below (tests/<floor>/floor.cpp); the tests of the
// wired program, the views and the end-to-end tests with the whole program's
// (tests/support/wired_program.cpp).
void wire_station(app::Kestrel& k);

// The services every station fakes alike, and its temp data directory.
struct FakeServices {
  FakePrompts prompts;
  FakeClock clock;
  FakeEnvironment env;
  TempDir dir;
  platform::DirFiles files{dir.path()};
  FakeParallel parallel;
  FakeProcess process;
  FakeSerialDevices devices;

  // These with the station's own serial port and pacing.
  app::Services with(platform::SerialPort& serial, platform::Pacer& pacer) {
    return app::Services{serial, pacer, prompts, clock, env, files, parallel, process, devices};
  }
};

// Everything a behaviour test needs: the fakes, a temp data directory, the
// context wired by wire_station.
struct Rig : FakeServices {
  Rig();
  Transcript transcript;
  FakeSerial serial{transcript};
  FakePacer pacer{transcript};
  app::Kestrel k;

  std::vector<std::string> frames() const { return transcript.frames(); }
  // The frames sent since the last call (and forget them).
  std::vector<std::string> take_frames();
  // Last error-window line, or "".
  std::string last_error() const;
};

// A pacing that costs no time and records nothing: frames go back to back.
struct NoPause : platform::Pacer {
  void pause(std::uint32_t, std::function<void()> done) override { done(); }
};

// The context on a serial port of the caller's own (the virtual radio, a
// benchmark's port that keeps only its last frame) with no pacing pause and
// the other services faked; wired as the caller wires it.
template <typename Serial>
struct StationOn : FakeServices {
  Serial serial;
  NoPause pacer;
  app::Kestrel k{with(serial, pacer)};
};

}  // namespace kestrel::test
