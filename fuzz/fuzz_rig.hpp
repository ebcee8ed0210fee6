// What every fuzz target shares: one station for the whole run (the fakes of the
// tests, data files held in memory, every slot wired), set back before each
// input; the input as text; and the one check that holds whatever the input:
// the radio is only ever sent frames it can take.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "program/wiring.hpp"
#include "sim/ft736.hpp"
#include "storage/config.hpp"
#include "support/fakes.hpp"

namespace kestrel::fuzz {

inline std::string text_of(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at its NUL bytes into `count` parts, one for each file a target
// writes; the last part takes the rest.
inline std::vector<std::string> parts_of(std::string_view text, std::size_t count) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) break;
    parts.emplace_back(text.substr(0, nul));
    text.remove_prefix(nul + 1);
  }
  parts.emplace_back(text);
  parts.resize(count);
  return parts;
}

// A finding: says what broke and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// The data files in memory: a disk would cost more than the parsers do.
class MemoryFiles : public platform::DataFiles {
 public:
  std::optional<std::string> read(const std::string& name) const override {
    auto f = files.find(key(name));
    if (f == files.end()) return std::nullopt;
    return f->second;
  }
  bool exists(const std::string& name) const override { return files.count(key(name)) > 0; }
  std::string replace(const std::string& name, const std::string& content) override {
    files[key(name)] = content;
    return {};
  }
  std::string append(const std::string& name, const std::string& content) override {
    files[key(name)] += content;
    return {};
  }
  std::unique_ptr<platform::AppendFile> open_append(const std::string& name,
                                                    std::string& error) override;
  std::string path_of(const std::string& name) const override { return "/fuzz/" + name; }

  // By the name lower-cased: names match without regard to case.
  std::map<std::string, std::string> files;
  static std::string key(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }
};

class MemoryAppend : public platform::AppendFile {
 public:
  explicit MemoryAppend(std::string& file) : file_(&file) {}
  bool write(const std::string& text) override {
    if (file_) *file_ += text;
    return file_ != nullptr;
  }
  void close() override { file_ = nullptr; }

 private:
  std::string* file_;
};

inline std::unique_ptr<platform::AppendFile> MemoryFiles::open_append(const std::string& name,
                                                                      std::string&) {
  return std::make_unique<MemoryAppend>(files[key(name)]);
}

struct FuzzRig {
  FuzzRig() : k(app::Services{serial, pacer, prompts, clock, env, files, parallel, process, devices}) {
    serial.open(1);
    program::wire_all(k);
  }

  // The station as a configuration without a file leaves it, no data files,
  // nothing sent or shown yet, the windows as at start. Making a new station
  // for each input would cost more than most inputs do.
  void reset() {
    k.st = app::Station{};
    storage::default_settings(k.st);
    files.files.clear();
    transcript.clear();
    serial.read_all();
    prompts = test::FakePrompts{};
    parallel.writes.clear();
    parallel.addresses.clear();
    process.started.clear();
    k.frm_errors.txt_lines.set_items({});
    // Every window as at start: only the main window up, and in use. A window
    // left open by the last input would not load its list afresh for this one.
    for (ui::Window* w : k.windows()) {
      if (w != &k.frm_main) w->hide();
      w->set_enabled(true);
    }
    k.frm_main.show();
    k.Frm_sat_setup.loaded = false;
    // The link boxes empty and the links as at start: a value the last input
    // left in a box would be no change for this one, and its code would not run.
    auto& d = k.frm_diagnostic;
    for (ui::Control* box : {&d.txt_winorbit_doppler, &d.txt_winorbit_az, &d.txt_winorbit_el,
                             &d.lbl_winorbit_sat_name, &d.txt_winorbit_modeinfo,
                             &d.txt_wisp_easycomm})
      box->set_caption("");
    k.dde_links = {};
    k.ended = false;
    k.cat = {};
  }

  void write(const std::string& name, const std::string& content) {
    files.files[MemoryFiles::key(name)] = content;
  }
  // For a file read with the configuration's field separator: the input's first
  // byte is the separator, the rest the file. False for an empty input.
  bool write_with_separator(const std::string& name, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return false;
    k.st.field_separator = std::string(1, static_cast<char>(data[0]));
    write(name, text_of(data + 1, size - 1));
    return true;
  }
  std::string read(const std::string& name) const { return files.read(name).value_or(""); }

  std::vector<std::string> frames() const { return transcript.frames(); }

  // Every frame sent since the reset must be one the radio decodes: five bytes
  // (four for the two short digital-message commands), and nothing it has to
  // ignore as bad digits or an unknown code. Bad data may stop a set-up; it may
  // never reach the radio as garbage.
  void check_frames() const {
    sim::Ft736 radio;
    std::string words;
    radio.on_frame = [&words](const std::string& w) { words = w; };
    radio.receive(platform::Bytes(5, 0x00));  // CAT on, so every later frame is decoded
    for (const std::string& frame : frames()) {
      const platform::Bytes bytes = test::unhex(frame);
      const bool short_message = bytes.size() == 4 && (bytes[3] == 0x16 || bytes[3] == 0x26);
      if (bytes.size() != 5 && !short_message) finding("a frame of the wrong length: " + frame);
      words.clear();
      radio.receive(bytes);
      if (short_message) radio.line_idle();
      if (words.find("(ignored)") != std::string::npos || words.rfind("unknown frame", 0) == 0)
        finding("the radio cannot take " + frame + ": " + words);
    }
  }

  test::Transcript transcript;
  test::FakeSerial serial{transcript};
  test::FakePacer pacer{transcript};
  test::FakePrompts prompts;
  test::FakeClock clock;
  test::FakeEnvironment env;
  MemoryFiles files;
  test::FakeParallel parallel;
  test::FakeProcess process;
  test::FakeSerialDevices devices;
  app::Kestrel k;
};

// The one station of the run, set back for this input.
inline FuzzRig& rig() {
  static FuzzRig* r = new FuzzRig;  // never destroyed: the run ends by exit
  r->reset();
  return *r;
}

}  // namespace kestrel::fuzz
