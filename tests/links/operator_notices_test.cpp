// What the operator must know now reaches the main window's status line as
// well as the error window: a refused value, a client's key ended, full duplex
// left on under a client, the serial port gone and back. The texts are the
// error window's, word for word.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "features/repeater.hpp"
#include "links/rigctl_commands.hpp"
#include "links/rigctl_protocol.hpp"
#include "operating/frequencies.hpp"
#include "operating/operating.hpp"

namespace kestrel::links {
namespace {

using features::send_rpt_offset;
using operating::Frames;
using operating::Operating;

struct Notices;

struct Notice {
  const char* name;
  std::function<void(Notices&)> cause;
  std::string text;
};

struct Notices : Operating, ::testing::WithParamInterface<Notice> {
  links::rigctl::Session session{1};
  // A client's commands, as the rigctld server runs them.
  void client_sends(std::string_view line) {
    while (std::optional<links::rigctl::Request> request =
               links::rigctl::next_request(line, session.vfo_mode))
      links::rigctl::execute(r.k, session, *request);
  }
};

TEST_P(Notices, AreTheStatusLinesLatestAndTheErrorWindowsLastLine) {
  GetParam().cause(*this);
  EXPECT_EQ(r.k.frm_main.lbl_notice.caption(), "10:30:00  " + GetParam().text);
  EXPECT_EQ(r.last_error(), "2026-12-22 10:30:00 " + GetParam().text);
}

void port_gone(Notices& t) {
  t.r.serial.set_open(false);
  t.r.serial.on_failure("the device stopped answering");
}

INSTANTIATE_TEST_SUITE_P(
    Operator, Notices,
    ::testing::Values(
        Notice{"ARefusedReceiveFrequency",
               [](Notices& t) {
                 t.st.rx_freq_mhz = 28.5;
                 operating::send_rx_freq(t.r.k);
               },
               "Receive frequency not sent: the radio cannot be set to 28.50000 MHz"},
        Notice{"ARefusedRepeaterOffset",
               [](Notices& t) {
                 t.st.rpt_offset_khz = 12.5;
                 send_rpt_offset(t.r.k);
               },
               "Repeater offset not sent: 12.5 Khz is not a whole number of Khz from 0 to "
               "999999"},
        Notice{"AClientGoneWithItsKeyInForce",
               [](Notices& t) {
                 links::rigctl::client_connected(t.r.k);
                 t.client_sends("T 1");
                 links::rigctl::client_disconnected(t.r.k, t.session);
               },
               "rigctld: the client that keyed the transmitter has gone: transmitter unkeyed"},
        Notice{"FullDuplexLeftOnUnderAClientTuningTheReceiveSide",
               [](Notices& t) {
                 links::rigctl::client_connected(t.r.k);
                 t.in_full_duplex();
                 t.st.tx_mode = "USB";
                 t.client_sends("F 435820000");
               },
               "rigctld: a client tunes the receive side only, and full duplex is still on: the "
               "radio transmits on 145.90000 USB"},
        Notice{"TheSerialPortGone", port_gone,
               "The serial port /dev/null is gone (the device stopped answering); CAT frames are "
               "dropped until it is back, tried every 2 s"},
        Notice{"TheSerialPortBack",
               [](Notices& t) {
                 port_gone(t);
                 t.r.serial.set_open(true);
                 t.r.serial.on_restored();
               },
               "The serial port /dev/null is back; the radio is set to what the window shows"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrel::links
