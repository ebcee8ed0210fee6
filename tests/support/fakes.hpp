// Everything a behaviour test of the wired program needs: the platform fakes,
// a temporary data directory and the context with every control wired.
#pragma once

#include <string>
#include <vector>

#include "app/kestrel.hpp"
#include "platform/dir_files.hpp"
#include "support/platform_fakes.hpp"

namespace kestrel::test {

// Everything a behaviour test needs: the fakes, a temp data directory, the context.
struct Rig {
  Rig();
  Transcript transcript;
  FakeSerial serial{transcript};
  FakePacer pacer{transcript};
  FakePrompts prompts;
  FakeClock clock;
  FakeEnvironment env;
  TempDir dir;
  platform::DirFiles files{dir.path()};
  FakeParallel parallel;
  FakeProcess process;
  FakeSerialDevices devices;
  app::Kestrel k;

  std::vector<std::string> frames() const { return transcript.frames(); }
  // The frames sent since the last call (and forget them).
  std::vector<std::string> take_frames();
  // Last error-window line, or "".
  std::string last_error() const;
};

}  // namespace kestrel::test
