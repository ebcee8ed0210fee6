#include "features/mox.hpp"

#include "features/aqs_switch.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::features {

namespace {

// Yellow while the transmitter is keyed, white while it receives.
void show_keying(app::Kestrel& k, bool keyed) {
  k.frm_main.panel_mox.set_fore_colour(ui::rgb(255, 0, 0));
  k.frm_main.panel_mox.set_back_colour(keyed ? ui::rgb(255, 255, 0) : ui::rgb(255, 255, 255));
}

}  // namespace

void ptt_on(app::Kestrel& k) {
  if (k.st.dsql_on == "ON") dsql_disable(k);
  ++k.features.mox.keyings;
  radio::send_ptt(k, true);
}

void ptt_off(app::Kestrel& k) { radio::send_ptt(k, false); }

void mox_pressed(app::Kestrel& k) {
  auto& mox = k.features.mox;
  mox.swallow_release = false;
  // A press on a latched transmitter unkeys it, and its own release and double
  // click key nothing again.
  mox.press_unlatched = mox.latched && k.st.mox_on == "TRUE";
  mox.latched = false;
  if (mox.press_unlatched) return ptt_off(k);
  ptt_on(k);
}

void mox_released(app::Kestrel& k) {
  auto& mox = k.features.mox;
  if (mox.swallow_release || mox.press_unlatched) {
    mox.swallow_release = false;
    return;
  }
  ptt_off(k);
}

void mox_double_clicked(app::Kestrel& k) {
  auto& mox = k.features.mox;
  mox.swallow_release = true;
  if (mox.press_unlatched) return;
  if (k.st.mox_on == "FALSE") {
    ptt_on(k);
    mox.latched = true;
  } else {
    ptt_off(k);
    mox.latched = false;
  }
}

void wire_mox(app::Kestrel& k) {
  // Whoever keys or unkeys (the panel, a client, the end's CAT off), the panel shows it.
  k.hooks.show_keying = [&k](bool keyed) { show_keying(k, keyed); };
  // Held, the panel keys while the button is down. A double click (press,
  // release, double click, release) latches transmit until the next press.
  auto& panel = k.frm_main.panel_mox;
  panel.on_mouse_down = [&k] { mox_pressed(k); };
  panel.on_mouse_up = [&k] { mox_released(k); };
  panel.on_double_click = [&k] { mox_double_clicked(k); };
}

}  // namespace kestrel::features
