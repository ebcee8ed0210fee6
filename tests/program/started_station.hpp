// The starting point of the event-timer and start-up-file tests: the station
// just through its start-up, main window on screen, on the example ft736.cfg (2 m, 144.2 MHz, FM),
// nothing sent since. Its data directory can hold a file locked by its writer,
// and WinOrbit and WiSP can be stood up in the in-memory DDE world.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "program/startup.hpp"
#include "program/wiring.hpp"
#include "support/fake_dde.hpp"
#include "support/fakes.hpp"

namespace kestrel::program {

using Frames = std::vector<std::string>;

// The data directory, with files that cannot be read while their writer holds them.
class LockableFiles : public platform::DataFiles {
 public:
  explicit LockableFiles(platform::DataFiles& files) : files_(files) {}
  std::optional<std::string> read(const std::string& name) const override {
    if (locked.count(name)) return std::nullopt;
    return files_.read(name);
  }
  bool exists(const std::string& name) const override { return files_.exists(name); }
  std::string replace(const std::string& name, const std::string& content) override {
    return files_.replace(name, content);
  }
  std::string append(const std::string& name, const std::string& content) override {
    return files_.append(name, content);
  }
  std::unique_ptr<platform::AppendFile> open_append(const std::string& name,
                                                    std::string& error) override {
    return files_.open_append(name, error);
  }
  std::string path_of(const std::string& name) const override { return files_.path_of(name); }
  std::string refusal(const std::string& name) const override { return files_.refusal(name); }
  std::vector<std::string> trust_warnings() const override { return files_.trust_warnings(); }
  std::optional<platform::FileStamp> stamp(const std::string& name) const override {
    return files_.stamp(name);
  }
  void remove_leftovers(const std::string& name) override { files_.remove_leftovers(name); }

  std::set<std::string> locked;

 private:
  platform::DataFiles& files_;
};

// A file of the repository's examples folder.
inline std::string example_file(const std::string& name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../../examples" / name,
                   std::ios::binary);
  EXPECT_TRUE(in) << "examples/" << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct StartedStation {
  test::Rig r;
  LockableFiles files{r.files};
  test::FakeDde dde;
  app::Kestrel k{
      app::Services{r.serial, r.pacer, r.prompts, r.clock, r.env, files, r.parallel, r.process, r.devices}};
  app::Station& st = k.st;
  ui::MainWindow& m = k.frm_main;

  StartedStation() {
    program::wire_all(k);
    k.dde = &dde;
    r.dir.write("ft736.cfg", example_file("ft736.cfg"));
    program::start_program(k);
    r.take_frames();
  }

  Frames take_frames() { return r.take_frames(); }
  const std::vector<std::string>& errors() const { return k.frm_errors.txt_lines.items(); }

  // WinOrbit or WiSP running, with these items.
  struct Peer {
    platform::DdeItemTable items;
    std::unique_ptr<platform::DdePublication> publication;
  };
  Peer winorbit, wisp;
  void serve(Peer& p, const std::string& service, const std::string& topic,
             const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [item, value] : values) p.items.set(item, value);
    std::string error;
    p.publication = dde.serve(service, topic, p.items, error);
    ASSERT_TRUE(p.publication) << error;
    p.items.publication = p.publication.get();
  }
  void serve_winorbit() {
    serve(winorbit, "winorbit", "trackinginfo",
          {{"dopplerhertz", "0"},
           {"azimuthdegrees", "0"},
           {"elevationdegrees", "-5"},
           {"modeinfo", ""},
           {"satellitename", ""}});
  }
  void serve_wisp() { serve(wisp, "gsc", "tracking", {{"general", "** NO SATELLITE **\r"}}); }
};

// Lines of the example files, used as the selections a tracking program writes.
inline constexpr const char* ao7 = "AO-7 mode B|145.95|432.15|USB|LSB|0|0|REV|NONE";
inline constexpr const char* fo29 = "FO-29|435.85|145.95|USB|LSB|0|0|REV|NONE";
inline constexpr const char* north_hill = "North Hill 2m|145.650|0|0|FM|-600|ENCODE|88.5|NONE";
inline constexpr const char* calling = "2m Calling|145.500|0|0|FM|S0|OFF|0|NONE";

}  // namespace kestrel::program
