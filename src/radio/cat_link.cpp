#include "radio/cat_link.hpp"

#include "app/messages.hpp"
#include "features/aqs_switch.hpp"

namespace kestrel::radio {

namespace {

// A port that could not be opened, or that went away, drops its frames: say so
// once, not per frame, and once more when frames reach the port again.
void write_to_port(app::Kestrel& k, const Frame& f) {
  platform::SerialPort& port = k.svc.serial;
  if (port.is_open() && port.write(platform::Bytes(f.begin(), f.end()))) {
    if (k.cat_drop_reported) app::error_print_timed(k, " CAT frames reach " + port.device() + " again");
    k.cat_drop_reported = false;
    return;
  }
  if (k.cat_drop_reported) return;
  k.cat_drop_reported = true;
  app::error_print_timed(k, " CAT frames are being dropped: the serial port " + port.device() +
                                " is not open");
}

}  // namespace

void cat_send(app::Kestrel& k) {
  poll_pause(k);
  cat_pace(k);
  write_to_port(k, k.st.cat_frame);
  poll_resume(k);
}

void send_frame(app::Kestrel& k, const Frame& f) {
  k.st.cat_frame = f;
  cat_send(k);
}

void cat_pace(app::Kestrel& k) { k.svc.pacer.pace(k.st.cat_delay_count); }

void poll_pause(app::Kestrel& k) { k.frm_main.Timer1.set_enabled(false); }

void poll_resume(app::Kestrel& k) {
  if (k.st.smeter_polling == "TRUE") k.frm_main.Timer1.set_enabled(true);
}

void write_raw(app::Kestrel& k, const Frame& f) { write_to_port(k, f); }

void cat_on(app::Kestrel& k) { send_frame(k, frame(0x00)); }
void cat_off(app::Kestrel& k) { send_frame(k, frame(0x80)); }

void ptt_on(app::Kestrel& k) {
  if (k.st.dsql_on == "ON") features::dsql_disable(k);
  k.st.mox_on = "TRUE";
  k.frm_main.panel_mox.set_fore_colour(ui::rgb(255, 0, 0));
  k.frm_main.panel_mox.set_back_colour(ui::rgb(255, 255, 0));
  send_frame(k, frame(0x08));
}

void ptt_off(app::Kestrel& k) {
  k.st.mox_on = "FALSE";
  k.frm_main.panel_mox.set_fore_colour(ui::rgb(255, 0, 0));
  k.frm_main.panel_mox.set_back_colour(ui::rgb(255, 255, 255));
  send_frame(k, frame(0x88));
}

void query_squelch(app::Kestrel& k) { send_frame(k, frame(0xE7)); }
void query_smeter(app::Kestrel& k) { send_frame(k, frame(0xF7)); }

void wire_cat_link(app::Kestrel& k) {
  k.svc.serial.on_failure = [&k](const std::string& reason) {
    if (k.cat_drop_reported) return;
    k.cat_drop_reported = true;
    app::error_print_timed(k, " The serial port " + k.svc.serial.device() + " failed (" + reason +
                                  "); CAT frames are dropped until it works again");
  };
  auto& m = k.frm_main;
  m.menu_cat_disable.on_click = [&k] {
    app::message_box(k,
                     "Warning -- Turning the CAT interface off can cause the program to be out "
                     "of sync with the RIG!");
    cat_off(k);
  };
  m.menu_cat_enable.on_click = [&k] {
    app::message_box(k, "Warning -- Screen may not agree with RIG!");
    k.frm_main.CAT_DUP_ON.set_enabled(true);
    k.frm_main.CAT_DUP_OFF.set_enabled(true);
    cat_on(k);
  };
  m.CAT_DUP_ON.on_click = [&k] { write_raw(k, frame(0x0F)); };
  m.CAT_DUP_OFF.on_click = [&k] { write_raw(k, frame(0x8F)); };
  m.panel_mox.on_mouse_down = [&k] { ptt_on(k); };
  m.panel_mox.on_mouse_up = [&k] { ptt_off(k); };
  m.panel_mox.on_double_click = [&k] {
    if (k.st.mox_on == "FALSE")
      ptt_on(k);
    else
      ptt_off(k);
  };
}

}  // namespace kestrel::radio
