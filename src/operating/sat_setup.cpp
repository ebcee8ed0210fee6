#include "operating/sat_setup.hpp"

#include <string>
#include <vector>

#include "app/data_files.hpp"
#include "app/text.hpp"
#include "operating/selection.hpp"

namespace kestrel::operating {

namespace {

// The selection lines of satdata.dat, whole and unchanged; a missing file has
// none. A line of blanks is as empty as an empty one: it cannot be a selection.
std::vector<std::string> satdata_lines(app::Kestrel& k) {
  std::vector<std::string> lines;
  std::optional<std::string> text = app::read_data_file(k, satdata_file);
  if (!text) return lines;
  for (std::string& line : app::lines_of(*text))
    if (!app::is_comment(line) && !app::trim(line).empty()) lines.push_back(std::move(line));
  return lines;
}

void offer(app::Kestrel& k, const std::string& selection) {
  k.st.sat_selection = selection;
  k.Frm_sat_setup.CMD_SAT_SETUP_OK.set_enabled(true);
}

void back_to_main(app::Kestrel& k) {
  k.Frm_sat_setup.hide();
  k.frm_main.show();
}

void unload(app::Kestrel& k) {
  k.Frm_sat_setup.loaded = false;
  k.Frm_sat_setup.hide();
}

}  // namespace

void sat_setup_load(app::Kestrel& k) {
  auto& w = k.Frm_sat_setup;
  w.cbo_sat_select.set_items(satdata_lines(k));
  // The prompt is not a selection: set without running the edit action.
  w.cbo_sat_select.set_caption("Available Satellites");
  w.CMD_SAT_SETUP_OK.set_enabled(false);
  w.loaded = true;
}

void sat_setup_ok(app::Kestrel& k) {
  unload(k);
  k.frm_main.show();
  Parse_sat_selection(k);
}

void wire_sat_setup(app::Kestrel& k) {
  auto& w = k.Frm_sat_setup;
  w.on_show = [&k] {
    if (!k.Frm_sat_setup.loaded) sat_setup_load(k);
  };
  w.on_close = [&k] { unload(k); };
  w.cbo_sat_select.on_click = [&k] {
    const std::string& text = k.Frm_sat_setup.cbo_sat_select.text();
    if (!text.empty()) offer(k, text);
  };
  w.cbo_sat_select.on_change = [&k] { offer(k, k.Frm_sat_setup.cbo_sat_select.text()); };
  w.CMD_SAT_SETUP_OK.on_click = [&k] { sat_setup_ok(k); };
  // Leaving without "ok" applies nothing.
  w.CMD_SAT_SETUP_OK.on_lost_focus = [&k] { back_to_main(k); };
}

}  // namespace kestrel::operating
