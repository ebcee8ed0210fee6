#include "features/link_status.hpp"

#include "radio/link_health.hpp"

namespace kestrel::features {

std::string link_health_text(const app::Kestrel& k) {
  using State = radio::LinkState;
  if (!k.svc.serial.is_open() && k.link_health.state != State::port_gone) return "no port open";
  switch (k.link_health.state) {
    case State::waiting:
      return "waiting for the radio's first reply";
    case State::answering:
      return "the radio answers";
    case State::no_reply:
      return "no reply from the radio";
    case State::not_understood:
      return "the radio's replies are not understood";
    case State::port_gone:
      return "the serial port is gone";
    case State::unchecked:
      return "not checked: S-meter polling is off";
  }
  return {};
}

std::string link_health_title(const app::Kestrel& k) {
  if (!radio::link_in_trouble(k)) return {};
  return " \u2014 " + link_health_text(k);
}

void show_port_in_caption(app::Kestrel& k) {
  const platform::SerialPort& port = k.svc.serial;
  k.frm_main.set_caption(std::string(ui::main_window_caption) + " \u2014 " +
                         (port.is_open() ? port.device() + link_health_title(k) : "no port open"));
  k.frm_main.lbl_link_health.set_caption(link_health_text(k));
}

void wire_link_status(app::Kestrel& k) {
  k.hooks.show_link_health = [&k] { show_port_in_caption(k); };
}

}  // namespace kestrel::features
