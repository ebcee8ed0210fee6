// The command line of the kestrel executable.
#pragma once

#include <string>

namespace kestrel::qt {

struct Options {
  std::string device;    // --device PATH: overrides the port number's device
  std::string data_dir;  // --data-dir DIR: where every data file lives (default: current dir)
  bool simulate = false; // --simulate: the virtual FT-736R, in-process
  bool trace_cat = false;  // --trace-cat: every frame and reply in hex on standard error
  bool headless = false;   // --headless: no windows; prompts are lines on standard error
  std::string rigctld;   // --rigctld [HOST:]PORT
  std::string rotctld;   // --rotctld [HOST:]PORT: the rotator daemon the antenna data goes to
  std::string parport;   // --parport DEVICE: the parallel-port device whatever the address
  // --rigctld-allow-all-local-users: a loopback server serves every local account, not only ours
  bool rigctld_allow_all_local_users = false;
  std::string platform;   // -platform NAME, Qt's own: the platform plugin
  std::string x_display;  // -display NAME, Qt's own: the X display
};

}  // namespace kestrel::qt
