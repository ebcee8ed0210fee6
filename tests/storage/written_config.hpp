// The configuration file as KESTREL writes it, every setting away from its
// default, and the ways the tests load it into a station.
#pragma once

#include <string>
#include <vector>

#include "storage/config.hpp"
#include "support/fakes.hpp"

namespace kestrel::storage {

using Lines = std::vector<std::string>;

// A file as KESTREL writes it, every setting away from its default.
inline Lines written_lines() {
  return {
      R"("# KESTREL Config file for Version V3.0 10/4/96 Last modified 2026-01-05 08:00:00")",
      R"("G4ABC")",
      R"("TRUE","FALSE","TRUE","TRUE"," 2256")",
      R"(2,"4800,n,8,2")",
      R"("145.500",1000)",
      R"("+","ENCODE",)",
      R"(1,1,25)",
      R"(" 144.3"," 432.2"," 222.2"," 50.2"," 1296.2")",
      R"("USB")",
      R"(180,"45")",
      R"(5)",
      R"(25000)",
      R"("FALSE")",
      R"(-5.5)",
      R"(888)",
      R"(100,140)",
      R"("/")",
      R"(146.52,"FMN")",
      R"(446,"CW")",
      R"(4000)",
  };
}

inline std::string join(const Lines& lines, const std::string& end = "\r\n") {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

// The written file with line n (from 1) replaced, or the first n lines only.
inline std::string with_line(int n, const std::string& text) {
  Lines l = written_lines();
  l[n - 1] = text;
  return join(l);
}
inline Lines without_header() {
  Lines l = written_lines();
  l.erase(l.begin());
  return l;
}
inline std::string first_lines(int n) {
  Lines l = written_lines();
  l.resize(n);
  return join(l);
}

// The 13 cm button as the main window starts: disabled and struck through.
inline void band_buttons_as_at_start(app::Kestrel& k) {
  k.frm_main.opt_12cm.set_enabled(false);
  k.frm_main.opt_12cm.set_strike_through(true);
}

inline ConfigResult load(test::Rig& r, const std::string& file) {
  r.dir.write("ft736.cfg", file);
  band_buttons_as_at_start(r.k);
  return load_configuration(r.k);
}

// Loads into `back` the file that `saved` wrote.
inline ConfigResult reload(const test::Rig& saved, test::Rig& back) {
  back.dir.write("ft736.cfg", saved.dir.read("ft736.cfg"));
  return load_configuration(back.k);
}

}  // namespace kestrel::storage
