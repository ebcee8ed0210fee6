// The configuration through a start of the program: what the next start-up
// runs on and clears.
#include <gtest/gtest.h>

#include <filesystem>

#include "program/startup.hpp"
#include "storage/written_config.hpp"

namespace kestrel::program {
namespace {

using storage::join;
using storage::load;
using storage::reload;
using storage::save_configuration;
using storage::written_lines;

TEST(SaveConfiguration, SaveThenLoadRoundTripsEverySetting) {
  test::Rig r;
  load(r, join(written_lines()));
  app::Station saved = r.k.st;
  // The operator wandered off with another step before saving.
  r.k.st.rx_freq_mhz = 435.8;
  r.k.st.step_divisor = 100000;
  ASSERT_TRUE(save_configuration(r.k).ok);

  test::Rig back;
  ASSERT_TRUE(reload(r, back).ok);
  saved.rx_freq_mhz = 144.2;  // the saved file always starts on 144.200 MHz
  saved.step_divisor = 100000;
  const app::Station& st = back.k.st;
  EXPECT_EQ(st.callsign, saved.callsign);
  EXPECT_EQ(st.module_6m, saved.module_6m);
  EXPECT_EQ(st.module_220, saved.module_220);
  EXPECT_EQ(st.module_23cm, saved.module_23cm);
  EXPECT_EQ(st.rx_converter, saved.rx_converter);
  EXPECT_EQ(st.rx_conv_factor_mhz, saved.rx_conv_factor_mhz);
  EXPECT_EQ(st.comm_port, saved.comm_port);
  EXPECT_EQ(st.rx_freq_mhz, 144.2);
  EXPECT_EQ(st.step_divisor, saved.step_divisor);
  EXPECT_EQ(st.rpt_direction, saved.rpt_direction);
  EXPECT_EQ(st.ctcss_mode, saved.ctcss_mode);
  EXPECT_EQ(st.afc_active, saved.afc_active);
  EXPECT_EQ(st.afc_disc, saved.afc_disc);
  EXPECT_DOUBLE_EQ(st.afc_step_mhz, saved.afc_step_mhz);
  EXPECT_EQ(st.band_freq, saved.band_freq);
  EXPECT_EQ(st.start_mode, saved.start_mode);
  EXPECT_EQ(st.park_azimuth, saved.park_azimuth);
  EXPECT_EQ(st.park_elevation, saved.park_elevation);
  EXPECT_EQ(st.watchdog_minutes, saved.watchdog_minutes);
  EXPECT_EQ(st.cat_delay_count, saved.cat_delay_count);
  EXPECT_EQ(st.smeter_polling, saved.smeter_polling);
  EXPECT_EQ(st.utc_offset_hours, saved.utc_offset_hours);
  EXPECT_EQ(st.parallel_port_address, saved.parallel_port_address);
  EXPECT_EQ(st.meter_hyst_low, saved.meter_hyst_low);
  EXPECT_EQ(st.meter_hyst_high, saved.meter_hyst_high);
  EXPECT_EQ(st.field_separator, saved.field_separator);
  EXPECT_EQ(st.prio1_freq_mhz, saved.prio1_freq_mhz);
  EXPECT_EQ(st.prio1_mode, saved.prio1_mode);
  EXPECT_EQ(st.prio2_freq_mhz, saved.prio2_freq_mhz);
  EXPECT_EQ(st.prio2_mode, saved.prio2_mode);
  EXPECT_EQ(st.wisp_interval_ms, saved.wisp_interval_ms);

  // Saved again, the file is the same: every variant kept its form.
  back.clock.time = r.clock.time;
  ASSERT_TRUE(save_configuration(back.k).ok);
  EXPECT_EQ(back.dir.read("ft736.cfg"), r.dir.read("ft736.cfg"));

  // And the start-up that follows the load runs on 144.200 MHz in 5 kHz steps.
  program::initialise_station(back.k);
  EXPECT_EQ(back.k.st.rx_freq_mhz, 144.2);
  EXPECT_EQ(back.k.st.tx_freq_mhz, 144.2);
  EXPECT_EQ(back.k.st.step_divisor, 200);
}

TEST(SaveConfiguration, TheNextStartClearsWhatAKilledSaveLeft) {
  test::Rig r;
  r.dir.write("ft736.cfg", join(written_lines()));
  r.dir.write(".ft736.cfg.k1LLed", "\"# KESTREL Config file for Ver");
  r.dir.write(".memory.dat.k1LLed", "not a save of ours");
  program::start_program(r.k);
  EXPECT_FALSE(std::filesystem::exists(r.dir.path() / ".ft736.cfg.k1LLed"));
  EXPECT_TRUE(std::filesystem::exists(r.dir.path() / ".memory.dat.k1LLed"));
  EXPECT_EQ(r.k.st.callsign.substr(0, 5), "G4ABC") << "the old file, whole";
}

}  // namespace
}  // namespace kestrel::program
