#include "links/winorbit.hpp"

#include <string>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "links/antenna.hpp"
#include "links/link_boxes.hpp"
#include "operating/arrangements.hpp"
#include "operating/selection.hpp"
#include "operating/tracking.hpp"

namespace kestrel::links {

namespace {

using ui::Control;

std::vector<Control*> winorbit_boxes(app::Kestrel& k) {
  auto& d = k.frm_diagnostic;
  return {&d.txt_winorbit_doppler, &d.txt_winorbit_az, &d.txt_winorbit_el, &d.lbl_winorbit_sat_name,
          &d.txt_winorbit_modeinfo};
}

bool at_level2(const app::Kestrel& k) { return k.st.winorbit_level == "L2"; }

// The link broke or never opened: said once, and everything back as after
// winorbit_stop, the level-2 button and the "Winorb" option included.
void winorbit_failed(app::Kestrel& k, const std::string& reason) {
  auto& m = k.frm_main;
  app::error_print_timed(k, " WinOrbit link closed: " + reason);
  if (at_level2(k)) {
    m.cmd_winorbit.set_back_colour(ui::colour::light_grey);
    m.frm_afc.set_enabled(true);
  }
  // The references winorbit_stop leaves are the satellite's; AFC OFF after it
  // must not take them from the doppler-shifted radio.
  const double downlink = k.st.downlink_at_sat, uplink = k.st.uplink_at_sat;
  winorbit_stop(k);
  if (m.opt_afc_winorbit.checked()) m.OPT_AFC_OFF.select();
  k.st.downlink_at_sat = downlink;
  k.st.uplink_at_sat = uplink;
}

// The values a closed link left are the last session's, not the satellite's
// now: a new session waits for its own. Emptied without the change events,
// which would pass the blank on to the antenna data.
void forget_link_values(app::Kestrel& k) {
  auto& d = k.frm_diagnostic;
  for (Control* box : {&d.txt_winorbit_doppler, &d.txt_winorbit_az, &d.txt_winorbit_el}) {
    auto action = std::move(box->on_change);
    box->on_change = nullptr;
    box->set_text("");
    box->on_change = std::move(action);
  }
}

LinkFailure on_failure(app::Kestrel& k) {
  return [&k](const std::string& reason) { winorbit_failed(k, reason); };
}

// The conversation and the hot links, and at level 1 the name. False when
// the link could not be opened (and the failure has been handled).
bool open_winorbit_links(app::Kestrel& k) {
  auto& d = k.frm_diagnostic;
  close_links(k.dde_links.winorbit, winorbit_boxes(k));
  std::string error;
  k.dde_links.winorbit = open_conversation(k, d.txt_winorbit_doppler, on_failure(k), error);
  if (!k.dde_links.winorbit) {
    winorbit_failed(k, error);
    return false;
  }
  // A delivery may already fail and close the link while it is being opened.
  for (Control* box : {&d.txt_winorbit_doppler, &d.txt_winorbit_az, &d.txt_winorbit_el,
                       &d.lbl_winorbit_sat_name}) {
    if (!k.dde_links.winorbit) return false;
    open_hot_link(*k.dde_links.winorbit, *box, on_failure(k));
  }
  if (!k.dde_links.winorbit) return false;
  if (at_level2(k)) {
    operating::lock_controls_for_remote(k);
    open_hot_link(*k.dde_links.winorbit, d.txt_winorbit_modeinfo, on_failure(k));
  } else {
    // WinOrbit is told which satellite to track: the one chosen here.
    d.lbl_winorbit_sat_name.set_text(k.st.sat_name);
    k.dde_links.winorbit->poke(d.lbl_winorbit_sat_name.dde.item, k.st.sat_name,
                               [&k](const platform::DdeReply& r) {
                                 if (!r.ok()) winorbit_failed(k, "satellitename: " + r.error);
                               });
  }
  return k.dde_links.winorbit != nullptr;
}

// WinOrbit's azimuth and elevation are two items, and the first of a new link
// comes before the other: a position is shown only once both are known.
void antenna_from_winorbit(app::Kestrel& k) {
  auto& d = k.frm_diagnostic;
  const std::string &azimuth = d.txt_winorbit_az.text(), &elevation = d.txt_winorbit_el.text();
  if (!app::starts_with_number(azimuth) || !app::starts_with_number(elevation)) return;
  set_antenna_data(k, app::leading_number(azimuth), app::leading_number(elevation));
}

// The links' first values arrive one by one after the start, doppler before
// elevation, so the start's own correction may have had no elevation to go by.
// The first elevation to arrive makes it then, when the satellite is up,
// rather than leaving it to WinOrbit's next doppler change.
void elevation_changed(app::Kestrel& k) {
  auto& links = k.dde_links;
  if (!links.winorbit_first_due) return;
  links.winorbit_first_due = false;
  // A value that came while the links were opening is the start's own to use.
  if (links.winorbit_opening) return;
  if (app::leading_number(k.frm_diagnostic.txt_winorbit_el.text()) > 0)
    operating::doppler_update(k);
}

// Each new mode information re-applies the whole set-up. Only WinOrbit's own
// level-2 link may do that; text that reaches the box otherwise is left alone.
void modeinfo_changed(app::Kestrel& k) {
  const Control& box = k.frm_diagnostic.txt_winorbit_modeinfo;
  if (box.text().empty() || !at_level2(k) || box.dde.mode == Control::DdeLink::None) return;
  k.st.sat_selection = box.text();
  operating::Parse_sat_selection(k);
  // The new set-up takes the doppler the link already holds rather than waiting
  // for WinOrbit's next change of it; while the links open, the start's own
  // correction follows.
  if (!k.dde_links.winorbit_opening) operating::doppler_update(k);
}

}  // namespace

void winorbit_level2_toggle(app::Kestrel& k) {
  auto& m = k.frm_main;
  if (!at_level2(k)) {
    k.st.winorbit_level = "L2";
    m.cmd_timer.set_enabled(false);
    m.cmd_winorbit.set_back_colour(ui::colour::orange);
    m.cmd_sat_mode.set_back_colour(ui::colour::green);
    operating::satellite_operation(k);
    winorbit_start(k);
    return;
  }
  m.cmd_winorbit.set_back_colour(ui::colour::light_grey);
  winorbit_stop(k);
  m.frm_afc.set_enabled(true);
}

void winorbit_start(app::Kestrel& k) {
  auto& st = k.st;
  auto& m = k.frm_main;
  st.afc_active = 1;
  m.txt_status.set_caption("WINORBIT");
  m.frm_at_bird.set_visible(true);
  m.txt_uplink_at_bird.set_text(app::freq_text(st.tx_freq_mhz));
  m.txt_downlink_at_bird.set_text(app::freq_text(st.rx_freq_mhz));
  // The doppler update drives the split: the bars would only fight it.
  if (st.split_on == "ON") {
    m.scr_m_tune.set_visible(false);
    m.scr_s_tune.set_visible(false);
  }
  if (k.dde_links.winorbit_values_old) forget_link_values(k);
  k.dde_links.winorbit_values_old = false;
  k.dde_links.winorbit_tracking = true;
  k.dde_links.winorbit_opening = true;
  k.dde_links.winorbit_first_due = true;
  const bool open = open_winorbit_links(k);
  k.dde_links.winorbit_opening = false;
  if (!open) return;
  operating::doppler_update(k);
}

void winorbit_stop(app::Kestrel& k) {
  auto& st = k.st;
  auto& m = k.frm_main;
  // The radio frequencies still carry the doppler; the references are the
  // satellite's own, and the next correction, from whichever source, starts
  // from them. Releasing the controls would take them from the radio.
  const bool tracked = k.dde_links.winorbit_tracking;
  const double downlink = st.downlink_at_sat, uplink = st.uplink_at_sat;
  if (at_level2(k)) operating::release_controls(k);
  if (tracked) {
    st.downlink_at_sat = downlink;
    st.uplink_at_sat = uplink;
  }
  if (!m.scr_m_tune.visible()) m.scr_m_tune.set_visible(true);
  if (st.split_on == "ON" && !m.scr_s_tune.visible()) m.scr_s_tune.set_visible(true);
  st.winorbit_level = "L0";
  st.afc_active = 0;
  m.txt_status.set_caption("");
  operating::hide_freq_at_sat(k);
  close_links(k.dde_links.winorbit, winorbit_boxes(k));
  k.dde_links.winorbit_tracking = false;
  k.dde_links.winorbit_first_due = false;
  if (tracked) {
    k.dde_links.winorbit_values_old = true;
    st.doppler_mhz = 0;
  }
}

void wire_winorbit(app::Kestrel& k) {
  k.hooks.winorbit_stop = [&k] { winorbit_stop(k); };
  auto& m = k.frm_main;
  auto& d = k.frm_diagnostic;
  m.cmd_winorbit.on_click = [&k] { winorbit_level2_toggle(k); };
  // "Winorb": level 1 doppler tracking of the satellite chosen here.
  m.opt_afc_winorbit.on_click = [&k] {
    operating::afc_winorbit_select(k);
    winorbit_start(k);
  };
  d.txt_winorbit_doppler.on_change = [&k] { operating::doppler_update(k); };
  d.txt_winorbit_az.on_change = [&k] { antenna_from_winorbit(k); };
  d.txt_winorbit_el.on_change = [&k] {
    antenna_from_winorbit(k);
    elevation_changed(k);
  };
  d.txt_winorbit_modeinfo.on_change = [&k] { modeinfo_changed(k); };
  d.lbl_winorbit_sat_name.on_change = [&k] {
    k.frm_main.txt_status.set_caption(k.frm_diagnostic.lbl_winorbit_sat_name.text());
  };
}

}  // namespace kestrel::links
