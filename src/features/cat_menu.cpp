#include "features/cat_menu.hpp"

#include "app/messages.hpp"
#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::features {

namespace {

namespace op = radio::ft736::op;

}  // namespace

void wire_cat_menu(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.menu_cat_disable.on_click = [&k] {
    app::message_box(k,
                     "Warning -- Turning the CAT interface off can cause the program to be out "
                     "of sync with the RIG!");
    radio::cat_off(k);
  };
  m.menu_cat_enable.on_click = [&k] {
    app::message_box(k, "Warning -- Screen may not agree with RIG!");
    k.frm_main.CAT_DUP_ON.set_enabled(true);
    k.frm_main.CAT_DUP_OFF.set_enabled(true);
    radio::cat_on(k);
  };
  // The satellite-duplex switches go straight to the line, polling untouched.
  m.CAT_DUP_ON.on_click = [&k] { radio::write_raw(k, radio::frame(op::sat_mode_on)); };
  m.CAT_DUP_OFF.on_click = [&k] { radio::write_raw(k, radio::frame(op::sat_mode_off)); };
}

}  // namespace kestrel::features
