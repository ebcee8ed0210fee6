#include "links/wisp.hpp"

#include "app/messages.hpp"
#include "app/text.hpp"
#include "links/antenna.hpp"
#include "links/link_boxes.hpp"
#include "operating/arrangements.hpp"
#include "operating/frequencies.hpp"
#include "operating/mode_buttons.hpp"
#include "operating/selection.hpp"
#include "operating/tracking.hpp"
#include "radio/cat_link.hpp"
#include "radio/modes.hpp"

namespace kestrel::links {

namespace {

// The values index WispTokens directly, so their order must stay the order of the tokens in the
// line.
enum Token { sat, azimuth, elevation, uplink_hz, uplink_mode, downlink_hz, downlink_mode };

// "145900000" gives 145.9. The callers take 0 as no frequency given.
double mhz_of(const std::string& hz) { return app::leading_number(hz) / 1000000.0; }

bool radio_mode(const std::string& word) { return radio::mode_code(word).has_value(); }

// Serves a failed opening as well as a later failure of the link, so both end in the state an
// ordinary stop leaves.
void wisp_failed(app::Kestrel& k, const std::string& reason) {
  app::error_print_timed(k, " WiSP link closed: " + reason);
  wisp_stop(k);
}

// The handler holds k by reference, so k must outlive the conversation it is given to.
LinkFailure on_failure(app::Kestrel& k) {
  return [&k](const std::string& reason) { wisp_failed(k, reason); };
}

// The timer's tick: the present line fetched through the manual link.
void wisp_poll(app::Kestrel& k) {
  // The pointer is empty while no conversation is open, and it is dereferenced below.
  if (!k.dde_links.wisp) return;
  request_link(*k.dde_links.wisp, k.frm_diagnostic.txt_wisp_easycomm, on_failure(k));
}

// A line for the satellite already set up: antenna data, then the frequencies
// and the known modes that came with it.
void follow_wisp_line(app::Kestrel& k, const WispTokens& t) {
  auto& st = k.st;
  // The tracker's frequencies replace its own older ones still waiting to go out.
  radio::TrackerUpdate update(k);
  set_antenna_data(k, app::leading_number(t[azimuth]), app::leading_number(t[elevation]));
  const double uplink = mhz_of(t[uplink_hz]);
  const double downlink = mhz_of(t[downlink_hz]);
  // Only what moved goes to the radio: a new downlink is one receive frame.
  if (uplink != 0 && uplink != st.tx_freq_mhz) {
    st.tx_freq_mhz = uplink;
    operating::send_tx_freq(k);
  }
  if (downlink != 0 && downlink != st.rx_freq_mhz) {
    st.rx_freq_mhz = downlink;
    operating::send_rx_freq(k);
  }
  const std::string up_mode = wisp_mode(t[uplink_mode]);
  if (radio_mode(up_mode) && up_mode != st.tx_mode) {
    st.tx_mode = up_mode;
    operating::send_tx_mode(k);
  }
  const std::string down_mode = wisp_mode(t[downlink_mode]);
  if (radio_mode(down_mode) && down_mode != st.rx_mode) {
    st.rx_mode = down_mode;
    operating::send_rx_mode(k);
  }
}

void wisp_line_changed(app::Kestrel& k) {
  auto& st = k.st;
  if (st.wisp_control != "ON") return;
  const std::string& text = k.frm_diagnostic.txt_wisp_easycomm.text();
  // Nothing at all: not even the terminator came.
  if (text.empty()) return;
  const std::string line = " " + text.substr(0, text.size() - 1) + " ";
  if (line == k.features.wisp.last_line || line == " " + std::string(wisp_no_satellite) + " " ||
      line == "  ")
    return;
  const std::optional<WispTokens> tokens = wisp_tokens(line);
  if (!tokens) return;
  k.features.wisp.last_line = line;

  if ((*tokens)[sat] != st.wisp_last_sat) {
    st.wisp_last_sat = (*tokens)[sat];
    convert_wisp_data_to_sat_selection(k);
    if (!st.sat_selection.empty()) {
      k.svc.prompts.beep();
      operating::Parse_sat_selection(k);
      k.frm_main.scr_m_tune.set_visible(false);
      return;
    }
    app::error_print_timed(k, "    Invalid Sat selection from WISP Skipping Setup");
  }
  follow_wisp_line(k, *tokens);
}

}  // namespace

// Steps from blank to blank. In " SNAO-10 AZ180 " the first token runs from 1 to 8, and without
// its tag it is "AO-10". A token of two characters or fewer stays empty, a doubled blank counts as
// an empty token, and text after the seventh token is ignored.
std::optional<WispTokens> wisp_tokens(std::string_view line) {
  WispTokens out;
  std::size_t start = line.find(' ');
  if (start == std::string_view::npos) return std::nullopt;
  ++start;
  for (std::string& token : out) {
    const std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) return std::nullopt;
    // The two-character tag in front is not checked, only skipped.
    if (end > start + 2) token = line.substr(start + 2, end - start - 2);
    start = end + 1;
  }
  return out;
}

std::string wisp_mode(const std::string& word) {
  if (word == "FM-W") return "FM";
  if (word == "FM-N") return "FMN";
  if (word == "CW-W") return "CW";
  if (word == "CW-N") return "CWN";
  // follow_wisp_line tests such a word with radio_mode, while the selection takes it over
  // untested.
  return word;
}

void convert_wisp_data_to_sat_selection(app::Kestrel& k) {
  auto& st = k.st;
  const std::optional<WispTokens> tokens = wisp_tokens(k.features.wisp.last_line);
  if (!tokens) {
    st.sat_selection.clear();
    return;
  }
  const WispTokens& t = *tokens;
  const double uplink = mhz_of(t[uplink_hz]);
  const double downlink = mhz_of(t[downlink_hz]);
  const std::string& sep = st.field_separator;
  // Downlink comes before uplink here, the reverse of WiSP's line. With "," as separator,
  // satellite X, uplink 145900000 CW-N and downlink 435800000 FM-W give
  // "X,435.8,145.9,FM,CWN,0,0,NORM,0". It is built before the checks so that the error message can
  // show it.
  const std::string built = t[sat] + sep + app::shortest(downlink) + sep + app::shortest(uplink) +
                            sep + wisp_mode(t[downlink_mode]) + sep + wisp_mode(t[uplink_mode]) +
                            sep + "0" + sep + "0" + sep + "NORM" + sep + "0";
  // A separator inside the name would shift every later field of the selection.
  const bool name_splits = !sep.empty() && t[sat].find(sep) != std::string::npos;
  // A selection needs both frequencies, whereas follow_wisp_line accepts either one alone. The
  // emptied sat_selection is how wisp_line_changed learns of the refusal.
  if (uplink == 0 || downlink == 0 || name_splits) {
    app::error_print_timed(k, "  Error in convert_wisp_data_to_sat_selection");
    app::error_print_timed(k, "  Invalid Satellite Selection string:" + built);
    st.sat_selection.clear();
    return;
  }
  st.sat_selection = built;
}

void wisp_toggle(app::Kestrel& k) {
  if (k.st.wisp_control != "ON")
    wisp_start(k);
  else
    wisp_stop(k);
}

void wisp_start(app::Kestrel& k) {
  auto& m = k.frm_main;
  auto& d = k.frm_diagnostic;
  operating::satellite_operation(k);
  k.st.wisp_control = "ON";
  m.txt_status.set_caption("WISP");
  operating::lock_controls_for_remote(k);
  m.cmd_timer.set_enabled(false);
  m.cmd_wisp.set_back_colour(ui::colour::orange);
  m.cmd_sat_mode.set_back_colour(ui::colour::green);

  close_links(k.dde_links.wisp, {&d.txt_wisp_easycomm});
  std::string error;
  k.dde_links.wisp = open_conversation(k, d.txt_wisp_easycomm, on_failure(k), error);
  if (!k.dde_links.wisp) return wisp_failed(k, error);
  open_manual_link(d.txt_wisp_easycomm);
  d.timer_wisp.set_enabled(true);
}

void wisp_stop(app::Kestrel& k) {
  auto& m = k.frm_main;
  auto& d = k.frm_diagnostic;
  m.txt_status.set_caption("");
  d.timer_wisp.set_enabled(false);
  close_links(k.dde_links.wisp, {&d.txt_wisp_easycomm});
  k.st.wisp_control = "OFF";
  m.cmd_wisp.set_back_colour(ui::colour::light_grey);
  m.frm_afc.set_enabled(true);
  // Control is off by now, so the change this makes is ignored.
  d.txt_wisp_easycomm.set_text("");
  operating::release_controls(k);
}

void wire_wisp(app::Kestrel& k) {
  // normal_operation ends WiSP control through this hook.
  k.hooks.wisp_stop = [&k] { wisp_stop(k); };
  k.frm_main.cmd_wisp.on_click = [&k] { wisp_toggle(k); };
  k.frm_diagnostic.timer_wisp.on_tick = [&k] { wisp_poll(k); };
  k.frm_diagnostic.txt_wisp_easycomm.on_change = [&k] { wisp_line_changed(k); };
}

}  // namespace kestrel::links
