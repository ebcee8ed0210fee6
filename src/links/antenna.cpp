#include "links/antenna.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/messages.hpp"
#include "app/text.hpp"

namespace kestrel::links {

namespace {

namespace fs = std::filesystem;

// Why the file at `path` cannot be run as a program, or nothing.
std::optional<std::string> not_runnable(const std::string& path) {
  std::error_code ec;
  // The error_code overload returns instead of throwing. A path whose status cannot be read counts
  // as missing too, and a symbolic link is judged by its target.
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return path + " is missing";
  if (!fs::is_regular_file(status)) return path + " is not a file";
  constexpr fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // One execute bit of the three is enough. A file that only another user may run passes here, and
  // its failure then comes back as the error of the start.
  if ((status.permissions() & exec) == fs::perms::none) return path + " is not executable";
  return std::nullopt;
}

void cannot_start(app::Kestrel& k, const std::string& why) {
  app::message_box(k, "The antenna control application was not started: " + why);
}

}  // namespace

std::string antenna_text(double azimuth, double elevation) {
  return app::signed_text(azimuth) + "|" + app::signed_text(elevation);
}

void set_antenna_data(app::Kestrel& k, double azimuth, double elevation) {
  k.frm_diagnostic.lbl_antenna.set_text(antenna_text(azimuth, elevation));
}

std::string program_command_line(const std::string& path) {
  std::string line = "\"";
  for (char c : path) {
    // A path a"b becomes "a"""b" with its outer quotes; blanks need no treatment inside them.
    if (c == '"')
      line += "\"\"\"";
    else
      line += c;
  }
  return line + "\"";
}

void options_start_tracker(app::Kestrel& k) {
  const std::string path = k.svc.files.path_of(tracker_file);
  if (std::optional<std::string> why = not_runnable(path)) return cannot_start(k, *why);
  // Not waited for and not kept: each start is one more instance.
  const std::string error =
      k.svc.process.start(program_command_line(path), show_without_activation);
  if (!error.empty()) cannot_start(k, error);
}

void options_park_antennas(app::Kestrel& k) {
  set_antenna_data(k, k.st.park_azimuth.as_number(), k.st.park_elevation.as_number());
}

void wire_antenna(app::Kestrel& k) {
  k.frm_main.options_start_tracker.on_click = [&k] { options_start_tracker(k); };
  k.frm_main.options_park_antennas.on_click = [&k] { options_park_antennas(k); };
}

}  // namespace kestrel::links
