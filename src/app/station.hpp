// The station record: what KESTREL believes the radio is set to, the operator's
// settings from ft736.cfg, and the state of the features built on top. One record
// for the whole run; every feature reads and writes its fields directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/variant.hpp"

namespace kestrel::app {

// band_freq entries, in the order ft736.cfg writes them.
enum Band { band_2m = 0, band_70cm = 1, band_220 = 2, band_6m = 3, band_23cm = 4 };

struct Station {
  // --- Radio control core -------------------------------------------------
  std::string program_version = "V3.0 10/4/96";
  std::string decimal_point_ok = "TRUE";
  double rx_freq_mhz = 0;
  double tx_freq_mhz = 0;
  double downlink_at_sat = 0;
  double uplink_at_sat = 0;
  double step_divisor = 200;
  int freq_locked = 1;
  std::string rx_mode = "FM";
  std::string tx_mode;
  std::string full_duplex = "OFF";
  std::string rx_conv_on = "OFF";
  std::string mox_on = "FALSE";
  std::array<std::uint8_t, 5> cat_frame{};
  std::uint8_t smeter_byte = 0;
  std::uint8_t squelch_byte = 0;

  // --- Settings (ft736.cfg) -----------------------------------------------
  std::string callsign;
  std::string module_6m = "FALSE";
  std::string module_220 = "FALSE";
  std::string module_23cm = "FALSE";
  std::string rx_converter = "FALSE";
  double rx_conv_factor_mhz = 0;
  int comm_port = 1;
  std::array<double, 5> band_freq{144.2, 432.1, 222.1, 50.125, 1296.1};
  Variant start_mode = Variant::text("FM");
  Variant park_azimuth = Variant::number(0);
  Variant park_elevation = Variant::number(0);
  Variant watchdog_minutes = Variant::number(0);
  std::uint32_t cat_delay_count = 0;
  std::string smeter_polling = "TRUE";
  double utc_offset_hours = 0;
  int parallel_port_address = 0;
  Variant meter_hyst_low = Variant::number(0);
  Variant meter_hyst_high = Variant::number(0);
  std::string field_separator = "|";
  double prio1_freq_mhz = 0;
  Variant prio1_mode = Variant::text("FM");
  double prio2_freq_mhz = 0;
  Variant prio2_mode = Variant::text("FM");
  Variant wisp_interval_ms = Variant::number(5000);

  // --- Kept beside ft736.cfg, which has room only for a port number --------
  // The serial device path chosen in Setup, Comm Port (/dev/ttyUSB0, a
  // /dev/serial/by-id name); empty: the device of comm_port.
  std::string comm_device;
  // The callsign whose first six characters show the maintenance menu.
  std::string maintenance_callsign = "QQ0ZZZ";
  // Read from ft736.cfg and written back; start-up replaces them (see initialise_station).
  std::string cfg_serial_settings = "4800,n,8,2";

  // --- Selections ---------------------------------------------------------
  std::string sat_selection;
  std::string mem_selection;

  // --- Satellite tracking -------------------------------------------------
  std::string tracking_sense;
  std::string sat_name;
  // Field 7 of the last selection: no effect, kept so that saving writes it back.
  std::string sat_spare;
  double doppler_mhz = 0;
  int afc_active = 0;
  int afc_disc = 0;
  double afc_step_mhz = 0;
  double afc_step_up_mhz = 0;

  // The terrestrial state taken when full duplex is entered; normal operation
  // restores each value that was saved.
  struct SavedTerrestrial {
    std::optional<double> rx_freq_mhz;
    std::optional<std::string> rx_mode;
    std::optional<int> afc_active, afc_disc;
    std::optional<double> afc_step_mhz;
    int m_tune_position = 0;
  } saved_terrestrial;

  // --- Links ----------------------------------------------------------------
  std::string winorbit_level = "L0";
  std::string wisp_control = "OFF";
  std::string external_control = "OFF";
  std::string wisp_last_sat;

  // --- Hamlib clients (the rigctld protocol) --------------------------------
  // How many are connected.
  int rigctld_clients = 0;

  // --- Repeater shift and split --------------------------------------------
  std::string rpt_direction = "S";
  double rpt_offset_khz = 0;
  std::string split_on = "OFF";
  double split_khz = 0;
  double tx_shift_khz = 0;

  // --- Tone squelch -----------------------------------------------------------
  std::string ctcss_mode = "OFF";
  double ctcss_tone_hz = 0;

  // --- AQS ------------------------------------------------------------------
  std::string aqs_on = "OFF";
  std::string dsql_on = "OFF";
  int aqs_msg_slot = 1;

  // --- Scratchpad (positions 0 to 10) ---------------------------------------
  std::array<std::string, 11> scratch_single;
  std::array<std::string, 11> scratch_rx;
  std::array<std::string, 11> scratch_tx;
  int scratch_index = 1;

  // --- Keypad -------------------------------------------------------------------
  std::string keypad_entry;
  std::string keypad_target = "RX";  // "RX" or "TX"

  // --- S-meter logging --------------------------------------------------------
  std::string smeter_logging = "FALSE";
  // Busy squelch replies counted between log lines.
  int log_tick = 0;
  // The antenna position of the last recalled memory, as the log records it.
  int mem_azimuth = 0;
  int mem_elevation = 0;
  // The log file chosen in the dialog.
  std::string log_file_name;

  // --- Parallel port ------------------------------------------------------------
  int parport_byte = 0;

  // --- Watchdog -------------------------------------------------------------
  int watchdog_count = 0;

  // --- Event timer ----------------------------------------------------------
  // Who corrects doppler for satellite set-ups from timer.dat ("PSK", "WISP",
  // "WINORBIT"): empty until the start-up file or timer.dat names one, and then
  // kept for the rest of the run.
  std::string doppler_source;
};

}  // namespace kestrel::app
