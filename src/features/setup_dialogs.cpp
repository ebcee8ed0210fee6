#include "features/setup_dialogs.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "features/aqs.hpp"
#include "features/parallel_port.hpp"
#include "radio/cat_link.hpp"

namespace kestrel::features {

namespace {

constexpr const char* parking_title = "Antenna Parking";
constexpr const char* priority_frequency_title = "Priority Frequency";
constexpr const char* priority_mode_title = "Priority Mode";
// The PC's I/O address space; anything above cannot be a port.
constexpr long long highest_io_address = 65535;

std::string ask(app::Kestrel& k, const std::string& prompt, const std::string& title,
                const std::string& preset) {
  return k.svc.prompts.input_box(prompt, title, preset);
}

// An answer the setting cannot take: the operator is told, the setting keeps its value.
void refuse(app::Kestrel& k, const std::string& answer, const std::string& wanted,
            const std::string& kept) {
  app::message_box(k, "\"" + answer + "\" is not " + wanted + ". " + kept);
}

// A park position given as text must still be a number of degrees: the antenna
// program turns the antennas to whatever the antenna data says.
void ask_park_value(app::Kestrel& k, const std::string& prompt, const std::string& name,
                    app::Variant& value) {
  std::string answer = ask(k, prompt, parking_title, value.as_text());
  if (answer.empty()) return;
  if (!number_answer(answer))
    return refuse(k, answer, "a number of degrees",
                  "The park " + name + " stays " + value.as_text() + ".");
  value = app::Variant::text(answer);
}

// ---- frm_timezone ------------------------------------------------------------

void offset_box_enabled(app::Kestrel& k, bool enabled) {
  k.frm_timezone.txt_offset_value.set_enabled(enabled);
}

void timezone_uses_utc(app::Kestrel& k) {
  offset_box_enabled(k, false);
  k.st.utc_offset_hours = 0;
  k.frm_timezone.txt_offset_value.set_text("0");
}

// ---- frm_rig_setup -----------------------------------------------------------

void module_from_box(const ui::Control& box, std::string& setting) {
  setting = box.checked() ? "TRUE" : "FALSE";
}

void wire_rig_setup(app::Kestrel& k) {
  auto& rig = k.frm_rig_setup;
  rig.chk_6m.on_click = [&k] { module_from_box(k.frm_rig_setup.chk_6m, k.st.module_6m); };
  rig.chk_220.on_click = [&k] { module_from_box(k.frm_rig_setup.chk_220, k.st.module_220); };
  rig.chk_23cm.on_click = [&k] { module_from_box(k.frm_rig_setup.chk_23cm, k.st.module_23cm); };
  rig.chk_rx_conv.on_click = [&k] {
    module_from_box(k.frm_rig_setup.chk_rx_conv, k.st.rx_converter);
  };
  // chk_2m and chk_70cm stand for the bands every FT-736R has: no setting behind them.
  rig.cmd_rig_ok.on_click = [&k] { rig_setup_ok(k); };
}

void wire_timezone(app::Kestrel& k) {
  auto& tz = k.frm_timezone;
  tz.on_show = [&k] { timezone_bring_in_line(k); };
  tz.opt_lags_utc.on_click = [&k] { offset_box_enabled(k, true); };
  tz.opt_leads_utc.on_click = [&k] { offset_box_enabled(k, true); };
  tz.opt_utc.on_click = [&k] { timezone_uses_utc(k); };
  tz.cmd_ok.on_click = [&k] { timezone_ok(k); };
}

void wire_rx_conv(app::Kestrel& k) {
  auto& conv = k.FRM_RX_CONV;
  // The dialog is loaded afresh each time it opens: the text is the setting's.
  conv.on_show = [&k] {
    k.FRM_RX_CONV.txt_conversion_factor.set_text(app::shortest(k.st.rx_conv_factor_mhz));
  };
  conv.cmd_rx_conv_ok.on_click = [&k] { rx_conv_ok(k); };
}

// The devices to choose from are those present when the dialog opens (an
// adapter plugged in meanwhile is listed the next time); the box keeps the path
// chosen so far.
void offer_present_devices(app::Kestrel& k) {
  ui::Control& box = k.frm_setup_comm.cbo_comm_device;
  box.set_items(k.svc.devices.present());
  box.set_caption(k.st.comm_device);
  k.frm_setup_comm.port_at_open = k.st.comm_port;
  k.frm_setup_comm.device_at_open = k.st.comm_device;
}

// The choice goes back to the line in use, in the setting and in the dialog.
void keep_comm_choice(app::Kestrel& k, int port, const std::string& device) {
  auto& comm = k.frm_setup_comm;
  // Selecting the port's button chooses it as a click does, which forgets a path.
  if (ui::Control* option = comm.comm_option(port)) option->select();
  k.st.comm_port = port;
  k.st.comm_device = device;
  comm.cbo_comm_device.set_caption(device);
}

// However the dialog goes, a line other than the one it opened with is used
// from now on; saving the configuration keeps it for the next start. A line
// refused outright (another KESTREL has it) leaves the one in use, and the
// setting stays that line's, so Save cannot keep a line this program does not have.
void comm_dialog_gone(app::Kestrel& k) {
  auto& comm = k.frm_setup_comm;
  if (k.st.comm_device == comm.device_at_open &&
      (!k.st.comm_device.empty() || k.st.comm_port == comm.port_at_open))
    return;
  if (!radio::change_line(k, k.st.comm_device, k.st.comm_port))
    return keep_comm_choice(k, comm.port_at_open, comm.device_at_open);
  comm.port_at_open = k.st.comm_port;
  comm.device_at_open = k.st.comm_device;
}

void device_from_box(app::Kestrel& k) {
  k.st.comm_device = app::trim(k.frm_setup_comm.cbo_comm_device.text());
}

// A port number chosen means that port: a device path chosen before would
// otherwise stand in its place at the next start.
void choose_comm_port(app::Kestrel& k, int port) {
  k.st.comm_port = port;
  k.st.comm_device.clear();
  k.frm_setup_comm.cbo_comm_device.set_caption("");
}

void wire_setup_comm(app::Kestrel& k) {
  auto& comm = k.frm_setup_comm;
  comm.on_show = [&k] { offer_present_devices(k); };
  comm.on_hide = [&k] { comm_dialog_gone(k); };
  for (int port = 1; port <= 4; ++port)
    comm.comm_option(port)->on_click = [&k, port] { choose_comm_port(k, port); };
  comm.cbo_comm_device.on_change = [&k] { device_from_box(k); };
  comm.cbo_comm_device.on_click = [&k] { device_from_box(k); };
  comm.cmd_comm_ok.on_click = [&k] { k.frm_setup_comm.hide(); };
}

}  // namespace

std::optional<double> number_answer(std::string_view text) {
  if (!app::is_number(text)) return std::nullopt;
  std::string t = app::trim(text);
  std::string_view digits = t;
  if (digits.front() == '+') digits.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

void setup_callsign(app::Kestrel& k) {
  std::string answer = app::input_box(k, "Enter your Callsign");
  if (answer.empty()) return;
  k.st.callsign = answer;
  k.frm_main.txt_status.set_caption(k.st.callsign);
  aqs_send_own_callsign(k);
}

void setup_receive_converter(app::Kestrel& k) {
  if (k.st.rx_converter == "TRUE")
    k.FRM_RX_CONV.show();
  else
    app::message_box(k, no_converter_message);
}

void setup_antenna_parking(app::Kestrel& k) {
  // Nothing moves here: the antennas go to the park position on the park command.
  ask_park_value(k, "What azimuth should the antenna be Parked at?", "azimuth", k.st.park_azimuth);
  ask_park_value(k, "What Elevation should the antenna be Parked at?", "elevation",
                 k.st.park_elevation);
}

void setup_parallel_port(app::Kestrel& k) {
  int& address = k.st.parallel_port_address;
  std::string answer = app::input_box(k, "Enter DECIMAL value for Parallel Port (or 0 to disable)",
                                      app::signed_text(address));
  if (answer.empty()) return;
  long long value = 0;
  if (!app::parse_whole(answer, value) || value > highest_io_address)
    return refuse(k, answer, "a decimal address from 0 to " + std::to_string(highest_io_address),
                  "The parallel port address stays " + std::to_string(address) + ".");
  address = static_cast<int>(value);
  parport_apply_address(k);
}

void setup_priority_channel(app::Kestrel& k, int channel) {
  const bool first = channel == 1;
  double& freq = first ? k.st.prio1_freq_mhz : k.st.prio2_freq_mhz;
  app::Variant& mode = first ? k.st.prio1_mode : k.st.prio2_mode;
  const std::string n = std::to_string(channel);

  std::string answer = ask(k,
                           first ? "Please enter the desired PRIORITY channel 1 frequency"
                                 : "Please enter the desired PRIORITY Channel 2 frequency",
                           priority_frequency_title, app::shortest(freq));
  if (!answer.empty()) {
    if (auto mhz = number_answer(answer))
      freq = *mhz;
    else
      refuse(k, answer, "a frequency in MHz",
             "Priority channel " + n + " stays on " + app::shortest(freq) + " MHz.");
  }

  // The mode is asked whatever came of the frequency, and kept as typed.
  answer = ask(k, "Please enter the desired PRIORITY channel " + n + " Mode", priority_mode_title,
               mode.as_text());
  if (!answer.empty()) mode = app::Variant::text(answer);
}

void timezone_bring_in_line(app::Kestrel& k) {
  auto& tz = k.frm_timezone;
  const double offset = k.st.utc_offset_hours;
  tz.txt_offset_value.set_text(app::shortest(std::fabs(offset)));
  if (offset == 0) {
    tz.opt_utc.select();
    offset_box_enabled(k, false);
  } else {
    (offset > 0 ? tz.opt_lags_utc : tz.opt_leads_utc).select();
    offset_box_enabled(k, true);
  }
}

void timezone_ok(app::Kestrel& k) {
  auto& tz = k.frm_timezone;
  const std::string& text = tz.txt_offset_value.text();
  auto value = number_answer(text);
  if (!value)
    return refuse(k, text, "a number of hours",
                  "The offset from UTC stays " + app::shortest(k.st.utc_offset_hours) + ".");
  offset_box_enabled(k, false);
  // The sign is the direction's, never the text's: UTC = local time + offset,
  // so a station that lags UTC (west of Greenwich) has a positive offset.
  const double hours = std::fabs(*value);
  if (tz.opt_leads_utc.checked()) {
    k.st.utc_offset_hours = hours == 0 ? 0 : -hours;
  } else {
    tz.opt_lags_utc.select();
    k.st.utc_offset_hours = hours;
  }
  tz.hide();
}

void rig_setup_ok(app::Kestrel& k) {
  k.frm_rig_setup.hide();
  // The converter's 13 cm button is left to the converter dialog and the next start.
  if (k.hooks.modules_changed) k.hooks.modules_changed();
}

void rx_conv_ok(app::Kestrel& k) {
  auto& band_13cm = k.frm_main.opt_12cm;
  const std::string& text = k.FRM_RX_CONV.txt_conversion_factor.text();
  if (text.empty()) {
    band_13cm.set_enabled(false);
  } else {
    auto factor = number_answer(text);
    if (!factor)
      return refuse(
          k, text, "a conversion factor in MHz",
          "The conversion factor stays " + app::shortest(k.st.rx_conv_factor_mhz) + " MHz.");
    k.st.rx_conv_factor_mhz = *factor;
    band_13cm.set_enabled(true);
    band_13cm.set_strike_through(false);
  }
  k.FRM_RX_CONV.hide();
}

void wire_setup(app::Kestrel& k) {
  auto& m = k.frm_main;
  m.setup_callsign.on_click = [&k] { setup_callsign(k); };
  m.setup_utc_offset.on_click = [&k] { k.frm_timezone.show(); };
  m.setup_rig.on_click = [&k] { k.frm_rig_setup.show(); };
  m.Setup_rx_converter.on_click = [&k] { setup_receive_converter(k); };
  m.setup_comm_port.on_click = [&k] { k.frm_setup_comm.show(); };
  m.setup_antenna_parking.on_click = [&k] { setup_antenna_parking(k); };
  m.setup_parallel_port.on_click = [&k] { setup_parallel_port(k); };
  m.menu_setup_prio_freq_1.on_click = [&k] { setup_priority_channel(k, 1); };
  m.menu_setup_prio_freq_2.on_click = [&k] { setup_priority_channel(k, 2); };
  wire_timezone(k);
  wire_rig_setup(k);
  wire_rx_conv(k);
  wire_setup_comm(k);
}

}  // namespace kestrel::features
