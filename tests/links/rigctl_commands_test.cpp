// What Hamlib clients' commands do to the station and send to the radio: frame
// transcripts, the answers on the wire and the controls they leave behind.
#include "links/rigctl_commands.hpp"

#include <cmath>
#include <sstream>

#include "features/mox.hpp"
#include "features/repeater.hpp"
#include "links/external.hpp"
#include "links/rigctl_caps.hpp"
#include "operating/operating.hpp"
#include "radio/cat_link.hpp"
#include "support/band_edges.hpp"

namespace kestrel::links::rigctl {
namespace {

// One connected client, terrestrial on 2 m FM at 144.2 MHz.
struct RigctlClient : operating::Operating {
  Session session{1};
  void SetUp() override {
    operating::Operating::SetUp();
    client_connected(r.k);
    r.take_frames();
  }
  // Every command of a line in turn, as the server runs them; their answers.
  std::string send(std::string_view line) { return send_as(session, line); }
  std::string send_as(Session& s, std::string_view line) {
    std::string out;
    while (!s.quit) {
      std::optional<Request> request = next_request(line, s.vfo_mode);
      if (!request) break;
      out += format(*request, execute(r.k, s, *request));
    }
    return out;
  }
  std::size_t errors_saying(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& line : r.k.frm_errors.txt_lines.items())
      n += line.find(text) != std::string::npos;
    return n;
  }
  // In full duplex through the client's own S, with what that sent forgotten.
  void client_full_duplex() {
    ASSERT_EQ(send("S 1 Sub"), "RPRT 0\n");
    r.take_frames();
  }
};

TEST_F(RigctlClient, TheFirstClientTakesExternalControlAndTheLastGivesItBack) {
  auto& m = r.k.frm_main;
  EXPECT_EQ(st.external_control, "ON");
  EXPECT_EQ(m.txt_status.caption(), "External");
  EXPECT_EQ(m.cmd_external.back_colour(), ui::colour::orange);
  client_connected(r.k);
  client_disconnected(r.k, {});
  EXPECT_EQ(st.external_control, "ON") << "one client is still there";
  client_disconnected(r.k, session);
  EXPECT_EQ(st.external_control, "OFF");
  EXPECT_EQ(m.txt_status.caption(), "");
  EXPECT_EQ(m.cmd_external.back_colour(), ui::colour::light_grey);
  EXPECT_TRUE(r.frames().empty()) << "connecting and leaving tell the radio nothing";
}

TEST_F(RigctlClient, ExternalControlSwitchedOnBeforeStaysOnAfterTheClientsGo) {
  client_disconnected(r.k, session);
  links::external_start(r.k);
  client_connected(r.k);
  client_disconnected(r.k, session);
  EXPECT_EQ(st.external_control, "ON");
}

TEST_F(RigctlClient, OperatorReleasingControlRefusesSetsButNotReads) {
  for (auto release : {+[](app::Kestrel& k) { k.frm_main.cmd_external.click(); },
                       +[](app::Kestrel& k) { links::release_outside_control(k); }}) {
    links::external_start(r.k);
    release(r.k);
    EXPECT_EQ(send("F 145500000 T 1 M USB 0 f t"), "RPRT -9\nRPRT -9\nRPRT -9\n144200000\n0\n");
    EXPECT_TRUE(r.frames().empty());
    EXPECT_EQ(r.k.frm_main.txt_status.caption(), "") << "nobody outside is in control";
  }
  r.k.frm_main.cmd_external.click();
  EXPECT_EQ(send("F 145500000"), "RPRT 0\n") << "switched on again, the client drives again";
  EXPECT_EQ(r.frames(), (operating::Frames{"14 55 00 00 01"}));
}

TEST_F(RigctlClient, GpredictCycleSetsFullDuplexOnceAndOnlyChangedFrequencies) {
  EXPECT_EQ(send("\\set_vfo_opt 1"), "RPRT 0\n");
  EXPECT_EQ(send("\\chk_vfo"), "1\n");
  // Gpredict's own words in VFO mode: split on the Sub VFO with Main named for
  // the uplink, the downlink on the current VFO, the uplink on VFOA.
  EXPECT_EQ(send("S Sub 1 Main"), "RPRT 0\n");
  EXPECT_EQ(st.full_duplex, "ON");
  EXPECT_EQ(r.take_frames(),
            (operating::Frames{"00 00 00 00 8C", "00 00 00 00 8B", "00 00 00 00 0E"}))
      << "satellite operation switches AQS off, then full duplex on";
  struct Cycle {
    const char *down, *up;
    operating::Frames frames;
  } cycles[] = {
      {"435800000", "145900000", {"43 58 00 00 1E", "14 59 00 00 2E"}},
      {"435800000", "145900000", {}},
      {"435800004", "145900006", {}},  // below the radio's 10 Hz
      {"435795000", "145905000", {"43 57 95 00 1E", "14 59 05 00 2E"}},
  };
  for (const Cycle& c : cycles) {
    EXPECT_EQ(send(std::string("F currVFO ") + c.down), "RPRT 0\n");
    EXPECT_EQ(send("f currVFO"), std::string(c.down).substr(0, 8) + "0\n");
    EXPECT_EQ(send(std::string("I VFOA ") + c.up), "RPRT 0\n");
    EXPECT_EQ(send("i currVFO"), std::string(c.up).substr(0, 8) + "0\n");
    EXPECT_EQ(r.take_frames(), c.frames) << c.down;
  }
  EXPECT_EQ(send("S Sub 1 Main"), "RPRT 0\n");
  EXPECT_TRUE(r.frames().empty()) << "already in full duplex";
  EXPECT_EQ(m.txt_Transmit.caption(), "145.90500");
  EXPECT_EQ(m.txt_recieve.caption(), "435.79500");
  EXPECT_EQ(st.downlink_at_sat, 435.795) << "tuning carries on from the client's frequency";
  EXPECT_EQ(m.txt_status.caption(), "External");
}

TEST_F(RigctlClient, AfterFullDuplexIsSwitchedOnEachFirstSetGoesOutEvenIfUnchanged) {
  client_full_duplex();
  st.tx_mode = "FM";
  EXPECT_EQ(send("F 144200000 F 144200000 I 144200000 I 144200000"),
            "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n");
  EXPECT_EQ(send("M FM 0 M FM 0 X FM 0 X FM 0"), "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n");
  EXPECT_EQ(r.frames(), (operating::Frames{"14 42 00 00 1E", "14 42 00 00 2E", "08 00 00 00 17",
                                           "08 00 00 00 27"}));
}

TEST_F(RigctlClient, FrequenciesTheRadioCannotTakeAreRefusedWithNothingSent) {
  // Not a frequency at all: invalid; a frequency outside the installed bands: rejected.
  for (const char* line : {"F abc", "F -145000000", "F 0", "F nan", "F inf", "F 0x10", "F 1e400"}) {
    EXPECT_EQ(send(line), "RPRT -1\n") << line;
    EXPECT_EQ(st.rx_freq_mhz, 144.2) << line;
  }
  for (const char* line : {"F 5000000", "F 30000000", "F 2400000000", "F 12000000000"}) {
    EXPECT_EQ(send(line), "RPRT -9\n") << line;
    EXPECT_EQ(st.rx_freq_mhz, 144.2) << line;
  }
  client_full_duplex();
  for (const char* line : {"I 9000000", "I 3000000000", "I 99"})
    EXPECT_EQ(send(line), "RPRT -9\n") << line;
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(RigctlClient, ANewBandIsOneFrameAndKeepsTheFrequency) {
  EXPECT_EQ(send("F 435000000"), "RPRT 0\n");
  EXPECT_EQ(r.take_frames(), (operating::Frames{"43 50 00 00 01"}));
  EXPECT_TRUE(m.opt_70cm.checked());
  EXPECT_EQ(st.band_freq[app::band_70cm], 435);
  EXPECT_EQ(st.downlink_at_sat, 435);
  EXPECT_EQ(send("F 435025000 F 435025000"), "RPRT 0\nRPRT 0\n");
  EXPECT_EQ(r.take_frames(), (operating::Frames{"43 50 25 00 01"}));
  EXPECT_EQ(m.txt_recieve.caption(), "435.02500");
}

TEST_F(RigctlClient, ThirteenCentimetresGoThroughTheConverter) {
  st.rx_converter = "TRUE";
  st.rx_conv_factor_mhz = 2254;
  EXPECT_EQ(send("F 2401230000"), "RPRT 0\n");
  EXPECT_EQ(r.frames(), (operating::Frames{"14 60 00 00 01", "14 72 30 00 01"}))
      << "the 13 cm button starts at 2400 MHz, then the frequency asked for";
  EXPECT_EQ(st.rx_conv_on, "ON");
  EXPECT_EQ(send("f"), "2401230000\n");
}

TEST_F(RigctlClient, ModesByTokenAndPassband) {
  struct Case {
    const char* from;
    const char* line;
    const char* word;
    operating::Frames frames;
  } cases[] = {
      {"FM", "M USB 0", "USB", {"00 00 00 00 8C", "00 00 00 00 8B", "01 00 00 00 07"}},
      {"USB", "M USB 2400", "USB", {}},
      {"USB", "M FM 0", "FM", {"08 00 00 00 07"}},
      {"FM", "M FM 8000", "FMN", {"00 00 00 00 8C", "00 00 00 00 8B", "88 00 00 00 07"}},
      {"FMN", "M FM -1", "FMN", {}},
      {"FMN", "M FM 12000", "FM", {"08 00 00 00 07"}},
      {"FM", "M CW 500", "CWN", {"00 00 00 00 8C", "00 00 00 00 8B", "82 00 00 00 07"}},
      {"CWN", "M CWN 0", "CWN", {}},
      {"CWN", "M LSB -1", "LSB", {"00 00 00 00 8C", "00 00 00 00 8B", "00 00 00 00 07"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(st.rx_mode, c.from) << c.line;
    EXPECT_EQ(send(c.line), "RPRT 0\n") << c.line;
    EXPECT_EQ(st.rx_mode, c.word) << c.line;
    EXPECT_EQ(r.take_frames(), c.frames) << c.line;
  }
  EXPECT_TRUE(m.OPT_RX_LSB.checked());
  for (const char* line : {"M AM 0", "M PKTUSB 0", "M USB wide", "M FM -2"})
    EXPECT_EQ(send(line), "RPRT -1\n") << line;
  EXPECT_EQ(send("m"), "LSB\n2200\n");
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(RigctlClient, TransmitModeOnlyInFullDuplex) {
  EXPECT_EQ(send("X LSB 0"), "RPRT -9\n");
  EXPECT_EQ(send("x"), "FM\n12000\n") << "outside full duplex it transmits in its one mode";
  client_full_duplex();
  EXPECT_EQ(send("X LSB 0 V VFOB M USB 0 V VFOA"), "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n");
  EXPECT_EQ(r.frames(), (operating::Frames{"00 00 00 00 27", "01 00 00 00 27"}))
      << "M on the transmit VFO is the transmit mode";
  EXPECT_EQ(send("x m"), "USB\n2200\nFM\n12000\n");
  EXPECT_TRUE(m.opt_tx_usb.checked());
}

TEST_F(RigctlClient, PttKeysAndUnkeysOnceEach) {
  EXPECT_EQ(send("T 1 T 1 t"), "RPRT 0\nRPRT 0\n1\n");
  EXPECT_EQ(m.panel_mox.back_colour(), ui::rgb(255, 255, 0));
  EXPECT_EQ(send("T 0 T 0 t T 4 T x"), "RPRT 0\nRPRT 0\n0\nRPRT -1\nRPRT -1\n");
  EXPECT_EQ(r.frames(), (operating::Frames{"00 00 00 00 08", "00 00 00 00 88"}));
}

TEST_F(RigctlClient, TonesFromTheTableOnly) {
  EXPECT_EQ(send("C 885 C 885 c"), "RPRT 0\nRPRT 0\n885\n");
  EXPECT_EQ(m.frm_ctcss.caption(), "PL 88.5");
  for (const char* line : {"C 884", "C 88.5", "C 2541", "C x"})
    EXPECT_EQ(send(line), "RPRT -1\n") << line;
  EXPECT_EQ(send("C 670 C 2503"), "RPRT 0\nRPRT 0\n");
  EXPECT_EQ(r.frames(), (operating::Frames{"3A 00 00 00 FA", "3E 00 00 00 FA", "1E 00 00 00 FA"}));
  EXPECT_EQ(st.ctcss_tone_hz, 250.3);
}

// One tone for encode and decode: the squelch tone is that tone with decode on,
// and a tone of 0 is none.
TEST_F(RigctlClient, TheSquelchToneDecodesAndNoToneSwitchesItOff) {
  const operating::Frames decode_885{"3A 00 00 00 FA", "00 00 00 00 8C", "00 00 00 00 8B",
                                     "00 00 00 00 0A"};
  struct Step {
    const char* line;
    const char* wire;
    operating::Frames frames;
    const char* mode;
  } steps[] = {
      {"\\set_ctcss_sql 885", "RPRT 0\n", decode_885, "DECODE"},
      {"\\set_ctcss_sql 885", "RPRT 0\n", {}, "DECODE"},
      {"\\get_ctcss_sql c u TSQL", "885\n885\n1\n", {}, "DECODE"},
      {"+\\get_ctcss_sql", "get_ctcss_sql:\nCTCSS Sql: 885\nRPRT 0\n", {}, "DECODE"},
      {"\\set_ctcss_sql 0", "RPRT 0\n", {"00 00 00 00 8A"}, "OFF"},
      {"\\set_ctcss_sql 0 \\get_ctcss_sql", "RPRT 0\n0\n", {}, "OFF"},
      {"U TONE 1", "RPRT 0\n", {"00 00 00 00 8C", "00 00 00 00 8B", "00 00 00 00 4A"}, "ENCODE"},
      // No squelch tone says nothing of the tone sent.
      {"\\set_ctcss_sql 0 \\get_ctcss_sql", "RPRT 0\n0\n", {}, "ENCODE"},
      {"C 0", "RPRT 0\n", {"00 00 00 00 8A"}, "OFF"},
      {"C 0", "RPRT 0\n", {}, "OFF"},
      {"\\set_ctcss_sql 885 C 0",
       "RPRT 0\nRPRT 0\n",
       {"00 00 00 00 8C", "00 00 00 00 8B", "00 00 00 00 0A", "00 00 00 00 8A"},
       "OFF"},
      {"\\set_ctcss_sql 884 \\set_ctcss_sql 88.5 \\set_ctcss_sql x",
       "RPRT -1\nRPRT -1\nRPRT -1\n",
       {},
       "OFF"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(send(step.line), step.wire) << step.line;
    EXPECT_EQ(r.take_frames(), step.frames) << step.line;
    EXPECT_EQ(st.ctcss_mode, step.mode) << step.line;
  }
}
TEST_F(RigctlClient, ToneSquelchModesAsFunctions) {
  EXPECT_EQ(send("U TONE 1 u TONE u TSQL"), "RPRT 0\n1\n0\n");
  EXPECT_EQ(st.ctcss_mode, "ENCODE");
  EXPECT_EQ(r.take_frames(),
            (operating::Frames{"00 00 00 00 8C", "00 00 00 00 8B", "00 00 00 00 4A"}));
  EXPECT_EQ(send("U TSQL 0 U TONE 1"), "RPRT 0\nRPRT 0\n") << "neither changes anything";
  EXPECT_EQ(send("U TONE 0"), "RPRT 0\n");
  EXPECT_EQ(r.take_frames(), (operating::Frames{"00 00 00 00 8A"}));
  EXPECT_TRUE(m.opt_ctcss_off.checked());
  EXPECT_EQ(send("U NB 1 u NB U TONE x"), "RPRT -1\nRPRT -1\nRPRT -1\n");
}

TEST_F(RigctlClient, RepeaterShiftAndOffset) {
  EXPECT_EQ(send("R + R + r O 600000 O 600000 o"), "RPRT 0\nRPRT 0\n+\nRPRT 0\nRPRT 0\n600000\n");
  EXPECT_EQ(send("R - R None r"), "RPRT 0\nRPRT 0\nNone\n");
  EXPECT_EQ(r.take_frames(), (operating::Frames{"00 00 00 00 49", "00 06 00 00 F9",
                                                "00 00 00 00 09", "00 00 00 00 89"}));
  EXPECT_TRUE(m.opt_offset_simplex.checked());
  EXPECT_EQ(m.frm_rpt_offset.caption(), "600 Khz");
  // The shift frame carries whole kHz, up to six digits.
  for (const char* line : {"O 12500", "O 1000000000", "O -600000", "O x"})
    EXPECT_EQ(send(line), "RPRT -1\n") << line;
  client_full_duplex();
  EXPECT_EQ(send("R + O 1000000"), "RPRT -9\nRPRT -9\n") << "no shift in full duplex";
  EXPECT_TRUE(r.frames().empty());
}

// The downlink from F and the uplink from I, in either order: an uplink in
// simplex enters full duplex as S 1 VFOB does, and the downlink goes with it.
TEST_F(RigctlClient, AnUplinkInSimplexEntersFullDuplexInEitherOrder) {
  EXPECT_EQ(send("I 99 I 9000000"), "RPRT -9\nRPRT -9\n");
  EXPECT_EQ(st.full_duplex, "OFF") << "a refused uplink changes nothing";
  EXPECT_TRUE(r.take_frames().empty());

  EXPECT_EQ(send("F 145900000 I 435100000"), "RPRT 0\nRPRT 0\n");
  EXPECT_EQ(r.take_frames(),
            (operating::Frames{"14 59 00 00 01", "00 00 00 00 8C", "00 00 00 00 8B",
                               "00 00 00 00 0E", "14 59 00 00 1E", "43 51 00 00 2E"}));
  EXPECT_EQ(send("s f i"), "1\nVFOB\n145900000\n435100000\n");
  EXPECT_EQ(m.txt_Transmit.caption(), "435.10000");
  EXPECT_EQ(send("I 435100000"), "RPRT 0\n");
  EXPECT_TRUE(r.take_frames().empty()) << "in full duplex now, and unchanged";

  ASSERT_EQ(send("S 0 VFOA"), "RPRT 0\n");
  r.take_frames();
  EXPECT_EQ(send("I 435200000 F 145800000"), "RPRT 0\nRPRT 0\n");
  EXPECT_EQ(r.take_frames(),
            (operating::Frames{"00 00 00 00 8C", "00 00 00 00 8B", "00 00 00 00 0E",
                               "14 59 00 00 1E", "43 52 00 00 2E", "14 58 00 00 1E"}));
  EXPECT_EQ(send("f i"), "145800000\n435200000\n");
  EXPECT_EQ(errors_saying("full duplex is still on"), 0u) << "the client named the uplink";
}

TEST_F(RigctlClient, TransmitFrequencyInSplitIsTheShift) {
  EXPECT_EQ(send("i"), "144200000\n");
  st.rpt_direction = "-";
  st.rpt_offset_khz = 600;
  EXPECT_EQ(send("i"), "143600000\n")
      << "simplex transmits on the receive frequency less the shift";
  st.rpt_direction = "S";
  st.rpt_offset_khz = 0;
  features::split_enable(r.k);
  r.take_frames();
  EXPECT_EQ(send("s"), "1\nVFOB\n");
  EXPECT_EQ(send("I 145500000"), "RPRT 0\n");
  EXPECT_EQ(r.take_frames(),
            (operating::Frames{"00 00 00 00 49", "00 00 00 00 49", "00 13 00 00 F9"}))
      << "the plus button's own action sends its frame first";
  EXPECT_EQ(send("I 145500000 i"), "RPRT 0\n145500000\n");
  EXPECT_EQ(send("F 144300000 i"), "RPRT 0\n145600000\n") << "the shift carries the uplink along";
  EXPECT_EQ(r.take_frames(), (operating::Frames{"14 43 00 00 01"}));
  EXPECT_EQ(m.txt_Transmit.caption(), "145.60000");
  EXPECT_EQ(send("I 145500500 S 1 VFOB R - O 5000"), "RPRT -1\nRPRT 0\nRPRT -9\nRPRT -9\n");
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(send("S 0 VFOA"), "RPRT 0\n");
  EXPECT_EQ(st.split_on, "OFF");
  EXPECT_EQ(r.frames(), (operating::Frames{"00 00 00 00 89", "00 00 00 00 89", "00 00 00 00 F9"}));
}

TEST_F(RigctlClient, SplitOffReturnsToTheTerrestrialState) {
  client_full_duplex();
  EXPECT_EQ(send("s"), "1\nSub\n");
  EXPECT_EQ(send("F 435800000 S 0 VFOA"), "RPRT 0\nRPRT 0\n");
  EXPECT_EQ(st.full_duplex, "OFF");
  EXPECT_EQ(st.rx_freq_mhz, 144.2) << "the frequency saved when full duplex was entered";
  operating::Frames frames = r.frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[1], "00 00 00 00 8E");
  EXPECT_EQ(frames.back(), "14 42 00 00 01");
  EXPECT_EQ(send("s U SATMODE 1 u SATMODE"), "0\nVFOA\nRPRT 0\n1\n");
  EXPECT_EQ(st.full_duplex, "ON");
}

TEST_F(RigctlClient, VfosNameTheReceiveAndTransmitSides) {
  client_full_duplex();
  EXPECT_EQ(send("V VFOB F 145900000 v V Main F 435800000 v"),
            "RPRT 0\nRPRT 0\nVFOB\nRPRT 0\nRPRT 0\nMain\n");
  EXPECT_EQ(st.tx_freq_mhz, 145.9);
  EXPECT_EQ(st.rx_freq_mhz, 435.8);
  EXPECT_EQ(send("V VFOC V currVFO v"), "RPRT -16\nRPRT 0\nMain\n");
  EXPECT_EQ(send("\\set_vfo_opt 1 f Sub f Main f currVFO f VFOC f"),
            "RPRT 0\n145900000\n435800000\n435800000\nRPRT -16\nRPRT -1\n");
  EXPECT_EQ(send("\\set_vfo_opt 0 \\chk_vfo f Sub"), "RPRT 0\n0\n435800000\nRPRT -11\n")
      << "without VFO mode \"Sub\" is not an argument of f";
}

TEST_F(RigctlClient, ReadsComeFromTheRecordWithoutAFrame) {
  r.serial.receive("01 00 00 00 E7");
  r.serial.receive("30 00 00 00 F7");
  r.take_frames();
  st.ctcss_tone_hz = 100.0;
  EXPECT_EQ(send("\\get_dcd l RAWSTR l STRENGTH l AF c r o \\get_powerstat \\get_lock_mode t"),
            "1\n48\n-35\nRPRT -1\n1000\nNone\n0\n1\n0\n0\n");
  std::vector<std::string> state = dump_state(r.k);
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state.front(), "1");
  EXPECT_EQ(state.back(), "done");
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(RigctlClient, DumpStateListsTheFittedBands) {
  auto ranges = [&] {
    std::vector<std::string> lines = dump_state(r.k), out;
    for (const std::string& l : lines)
      if (l.find(" 0x100020002e -1 -1 ") != std::string::npos) out.push_back(l.substr(0, 9));
    return out;
  };
  EXPECT_EQ(ranges(), (std::vector<std::string>{"144000000", "430000000"}));
  st.module_6m = st.module_23cm = "TRUE";
  EXPECT_EQ(ranges(),
            (std::vector<std::string>{"50000000.", "144000000", "430000000", "124000000"}));
}

TEST_F(RigctlClient, AddedReadsAnswerInHamlibsFormsFromTheRecord) {
  const std::string simplex_info =
      "VFO=Main Freq=144200000 Mode=FM Width=12000 RX=1 TX=1\n"
      "VFO=Sub Freq=144200000 Mode=FM Width=12000 RX=0 TX=0\n"
      "Split=0 SatMode=0\nRig=FT-736R\nApp=KESTREL\nVersion=20210506 1.0.0\n";
  char crc[32];
  std::snprintf(crc, sizeof crc, "CRC=0x%08x\n", static_cast<unsigned>(crc32(simplex_info)));
  struct Case {
    std::string line, wire;
  } cases[] = {
      {"\\get_vfo_info VFOA", "144200000\nFM\n12000\n0\n0\n"},
      {"+\\get_vfo_info currVFO",
       "get_vfo_info: currVFO\nFreq: 144200000\nMode: FM\nWidth: 12000\nSplit: 0\nSatMode: "
       "0\nRPRT 0\n"},
      {"\\get_vfo_info VFOC", "RPRT -16\n"},
      {"\\get_vfo_info", "RPRT -1\n"},
      {"\\get_vfo_list", "VFOA VFOB \n"},
      {";\\get_vfo_list", "get_vfo_list:;VFOs: VFOA VFOB ;RPRT 0\n"},
      {"_", "KESTREL " + st.program_version + " for the Yaesu FT-736R\n"},
      {"+\\get_info",
       "get_info:\nInfo: KESTREL " + st.program_version + " for the Yaesu FT-736R\nRPRT 0\n"},
      {"\\get_rig_info", simplex_info + crc + "\n"},
      {"+\\get_rig_info", "get_rig_info:\n" + simplex_info + crc + "\nRPRT 0\n"},
      // Gets list bare, sets with RPRT after, as rigctld does.
      {"l ?", "RAWSTR STRENGTH \n"},
      {"u ?", "TONE TSQL SATMODE \n"},
      {"U ?", "TONE TSQL SATMODE \nRPRT 0\n"},
      {"L ?", "\nRPRT 0\n"},
      {"M ?", "CW USB LSB FM FMN CWN \nRPRT 0\n"},
      {"+M ?", "set_mode: ?\nCW USB LSB FM FMN CWN \nRPRT 0\n"},
      {"|l ?", "get_level: ?|RAWSTR STRENGTH |RPRT 0\n"},
      {"L AF 0.5", "RPRT -11\n"},
      {"f;m", "144200000\nget_mode:;Mode: FM;Passband: 12000;RPRT 0\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(send(c.line), c.wire) << c.line;
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(RigctlClient, RigInfoAndVfoInfoFollowFullDuplex) {
  client_full_duplex();
  ASSERT_EQ(send("F 435800000 I 145900000 X USB 0"), "RPRT 0\nRPRT 0\nRPRT 0\n");
  r.take_frames();
  EXPECT_EQ(send("\\get_vfo_info VFOB"), "145900000\nUSB\n2200\n1\n1\n");
  const std::string info = send("\\get_rig_info");
  EXPECT_TRUE(
      info.starts_with("VFO=Main Freq=435800000 Mode=FM Width=12000 RX=1 TX=0\n"
                       "VFO=Sub Freq=145900000 Mode=USB Width=2200 RX=0 TX=1\n"
                       "Split=1 SatMode=1\n"))
      << info;
  EXPECT_TRUE(r.frames().empty());
}

TEST_F(RigctlClient, CapsDumpIsTheRadiosOwn) {
  // Started in extended form so that its lines read as a block.
  const std::string caps = send("+1");
  EXPECT_TRUE(caps.starts_with("dump_caps:\nCaps dump for model: 1010\nModel name:\tFT-736R\n"))
      << caps.substr(0, 200);
  EXPECT_TRUE(caps.ends_with("Overall backend warnings: 0\nRPRT 0\n"));
  for (const char* line : {"\nMode list: CW USB LSB FM FMN CWN \n", "\nVFO list: VFOA VFOB \n",
                           "\n\t144000000 Hz - 147999990 Hz\n", "Hz, 33 tones\n",
                           "\nCan set PTT:\tY\n", "\nCan set RIT:\tN\n"})
    EXPECT_NE(caps.find(line), std::string::npos) << line;
  EXPECT_EQ(caps.find("\t50000000 Hz"), std::string::npos) << "no 6 m module fitted";
  EXPECT_EQ(send("\\dump_caps").substr(0, 26), "Caps dump for model: 1010\n");
  EXPECT_TRUE(r.frames().empty());
}

// One client keys; the transcript after it goes, and what the error window says.
struct PttKey {
  std::string story;
  std::function<void(RigctlClient&, Session& other)> between;
  operating::Frames after_leaving;  // what goes to the radio when the first client goes
};

TEST_F(RigctlClient, AClientThatGoesWhileItsKeyIsInForceIsUnkeyed) {
  const PttKey cases[] = {
      {"still keyed", [](RigctlClient&, Session&) {}, {"00 00 00 00 88"}},
      {"unkeyed itself", [](RigctlClient& t, Session&) { t.send("T 0"); }, {}},
      {"the watchdog unkeyed, the operator keyed MOX",
       [](RigctlClient& t, Session&) {
         features::ptt_off(t.r.k);
         features::mox_pressed(t.r.k);
       },
       {}},
      {"another client keyed after it",
       [](RigctlClient& t, Session& other) {
         t.send("T 0");
         t.send_as(other, "T 1");
       },
       {}},
      {"another client took over the key",
       [](RigctlClient& t, Session& other) { t.send_as(other, "T 1"); },
       {}},
  };
  for (const PttKey& c : cases) {
    features::ptt_off(r.k);
    Session other{2};
    client_connected(r.k);
    ASSERT_EQ(send("T 1"), "RPRT 0\n") << c.story;
    c.between(*this, other);
    r.take_frames();
    const std::size_t said = errors_saying("the client that keyed the transmitter has gone");
    client_disconnected(r.k, session);
    EXPECT_EQ(r.frames(), c.after_leaving) << c.story;
    EXPECT_EQ(errors_saying("the client that keyed the transmitter has gone"),
              said + c.after_leaving.size())
        << c.story;
  }
}

TEST_F(RigctlClient, TheOperatorsOwnKeyIsNotTouchedWhenAClientGoes) {
  features::mox_pressed(r.k);
  EXPECT_EQ(send("T 1 t"), "RPRT 0\n1\n") << "keyed already";
  r.take_frames();
  client_disconnected(r.k, session);
  EXPECT_TRUE(r.frames().empty());
  EXPECT_EQ(st.mox_on, "TRUE");
}

TEST_F(RigctlClient, FullDuplexLeftOnIsSaidOnceWhenAClientTunesOnlyTheReceiveSide) {
  const std::string note = "full duplex is still on";
  in_full_duplex();
  EXPECT_EQ(send("F 435810000 M USB 0 F 435820000 f"), "RPRT 0\nRPRT 0\nRPRT 0\n435820000\n");
  EXPECT_EQ(errors_saying(note), 1u) << r.last_error();
  EXPECT_NE(r.last_error().find("transmits on 145.90000"), std::string::npos) << r.last_error();

  // A new spell of full duplex is said again.
  operating::normal_operation(r.k);
  send("f");
  in_full_duplex();
  send("M LSB 0");
  EXPECT_EQ(errors_saying(note), 2u);

  // A client that names the transmit side, or asks for full duplex, knows of it.
  for (const char* knowing : {"I 145910000", "S 1 VFOB", "U SATMODE 1", "X USB 0"}) {
    operating::normal_operation(r.k);
    send("f");
    in_full_duplex();
    send(knowing);
    send("F 435830000");
    EXPECT_EQ(errors_saying(note), 2u) << knowing;
  }
}

TEST(RigctlStrength, HamlibsFt736Calibration) {
  struct Case {
    int raw, db;
  } cases[] = {{0, -54}, {0x1D, -54}, {0x30, -35}, {0x54, 0}, {0x80, 36}, {0x9D, 60}, {255, 60}};
  for (const Case& c : cases) EXPECT_EQ(strength_db(c.raw), c.db) << c.raw;
}

TEST_F(RigctlClient, IncompleteUnknownAndQuit) {
  EXPECT_EQ(send("F"), "RPRT -1\n");
  EXPECT_EQ(send("M USB"), "RPRT -1\n");
  EXPECT_EQ(send("L AF 0.5"), "RPRT -11\n");
  for (const char* quit : {"q F 145500000", "Q F 145500000", "\\quit F 145500000", "+Q"}) {
    session.quit = false;
    EXPECT_EQ(send(quit), "RPRT 0\n") << quit;
    EXPECT_TRUE(session.quit) << quit;
  }
  EXPECT_TRUE(r.frames().empty());
}

// Hamlib's lock: a locked mode answers M and keeps the mode, as its rigs do.
TEST_F(RigctlClient, ALockedModeAnswersAndKeepsTheModeUntilUnlockedOrTheClientsGo) {
  EXPECT_EQ(send("\\set_lock_mode 1 \\get_lock_mode M USB 0 m M AM 0"),
            "RPRT 0\n1\nRPRT 0\nFM\n12000\nRPRT -1\n");
  EXPECT_TRUE(r.take_frames().empty());
  EXPECT_EQ(send("F 145500000"), "RPRT 0\n") << "the frequency is not locked";
  EXPECT_EQ(send("\\set_lock_mode 0 \\get_lock_mode M USB 0 m"), "RPRT 0\n0\nRPRT 0\nUSB\n2200\n");
  EXPECT_EQ(r.take_frames(), (operating::Frames{"14 55 00 00 01", "00 00 00 00 8C",
                                                "00 00 00 00 8B", "01 00 00 00 07"}));
  EXPECT_EQ(send("\\set_lock_mode x \\set_lock_mode"), "RPRT -1\nRPRT -1\n");
  EXPECT_EQ(send("+\\set_lock_mode 1"), "set_lock_mode: 1\nRPRT 0\n");
  client_disconnected(r.k, session);
  client_connected(r.k);
  EXPECT_EQ(send("\\get_lock_mode"), "0\n") << "the last client to go takes its lock along";
}

TEST_F(RigctlClient, DumpStateListsExactlyWhatASetIsAcceptedFor) {
  test::install_everything(r.k, true);
  std::vector<std::pair<long long, long long>> receive;
  const std::vector<std::string> state = dump_state(r.k);
  for (std::size_t i = 3; i < state.size() && state[i] != "0 0 0 0 0 0 0"; ++i) {
    std::istringstream words(state[i]);
    double low = 0, high = 0;
    words >> low >> high;
    receive.emplace_back(std::llround(low), std::llround(high));
  }
  ASSERT_EQ(receive.size(), 10u) << "five bands, and each through the converter";
  EXPECT_EQ(receive[6], (std::pair<long long, long long>{2'398'000'000, 2'401'999'990}));
  for (const auto& [low, high] : receive) {
    for (long long hz : {low, high}) {
      EXPECT_EQ(send("F " + std::to_string(hz)), "RPRT 0\n") << hz;
      EXPECT_FALSE(r.take_frames().empty()) << hz;
    }
    for (long long hz : {low - 10, high + 10}) {
      EXPECT_EQ(send("F " + std::to_string(hz)), "RPRT -9\n") << hz;
      EXPECT_EQ(r.take_frames(), std::vector<std::string>{}) << hz;
    }
  }
}

struct RigctlBands : RigctlClient, ::testing::WithParamInterface<test::BandCase> {
  std::string hertz(double mhz) const { return std::to_string(std::llround(mhz * 1e6)); }
};

TEST_P(RigctlBands, FFollowsTheBandRuleAndAnswersRejectedOutsideIt) {
  const auto& [edge, all] = GetParam();
  test::install_everything(r.k, all);
  const test::Tuned before = test::tuned(r.k);
  const bool tunable = test::tunable(edge, all);
  EXPECT_EQ(send("F " + hertz(edge.mhz)), tunable ? "RPRT 0\n" : "RPRT -9\n");
  test::expect_band_rule(r.k, edge, tunable, before, r.take_frames());
}

TEST_P(RigctlBands, IAndSetSplitFreqInFullDuplexFollowTheBandRule) {
  const auto& [edge, all] = GetParam();
  test::install_everything(r.k, all);
  client_full_duplex();
  for (const char* command : {"I ", "\\set_split_freq "}) {
    const test::Tuned before = test::tuned(r.k);
    const bool tunable = test::transmittable(edge, all);
    EXPECT_EQ(send(command + hertz(edge.mhz)), tunable ? "RPRT 0\n" : "RPRT -9\n") << command;
    test::expect_band_rule(r.k, edge, tunable, before, r.take_frames(), true);
    if (tunable) break;  // the second would change nothing
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, RigctlBands, test::band_cases(), test::band_case_name);

}  // namespace
}  // namespace kestrel::links::rigctl
