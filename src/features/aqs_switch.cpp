#include "features/aqs_switch.hpp"

#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::features {

void aqs_enable(app::Kestrel& k) {
  k.frm_main.Menu_aqs.set_enabled(true);
  radio::send_frame(k, radio::frame(radio::ft736::op::aqs_on));
  k.st.aqs_on = "ON";
  k.frm_main.cmd_aqs.set_back_colour(ui::rgb(255, 128, 0));
  k.frm_main.frm_aqs.set_visible(true);
}

void aqs_disable(app::Kestrel& k) {
  k.frm_main.Menu_aqs.set_enabled(false);
  dsql_disable(k);
  radio::send_frame(k, radio::frame(radio::ft736::op::aqs_off));
  k.st.aqs_on = "OFF";
  k.frm_main.cmd_aqs.set_back_colour(ui::colour::light_grey);
  k.frm_main.frm_aqs.set_visible(false);
}

void dsql_enable(app::Kestrel& k) {
  k.frm_main.panel_mox.set_visible(false);
  radio::send_frame(k, radio::frame(radio::ft736::op::dsql_on));
  k.st.dsql_on = "ON";
  k.frm_main.cmd_digital_squelch.set_back_colour(ui::colour::green);
}

void dsql_disable(app::Kestrel& k) {
  k.frm_main.panel_mox.set_visible(true);
  radio::send_frame(k, radio::frame(radio::ft736::op::dsql_off));
  k.st.dsql_on = "OFF";
  k.frm_main.cmd_digital_squelch.set_back_colour(ui::colour::light_grey);
}

}  // namespace kestrel::features
