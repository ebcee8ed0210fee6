// frm_diagnostic as the DDE server "KESTREL", topic "Info", played against by a
// client of the in-memory DDE world.
#include "links/dde_info.hpp"

#include <gtest/gtest.h>

#include "support/fake_dde.hpp"

namespace kestrel::links {
namespace {

using platform::DdeReply;

class InfoServed : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    info = links::serve_info(dde, w, error);
    ASSERT_TRUE(info) << error;
    client = dde.connect("KESTREL", "Info", error);
    ASSERT_TRUE(client) << error;
  }
  DdeReply request(const std::string& item) {
    DdeReply got{"", "no answer"};
    client->request(item, [&](const DdeReply& r) { got = r; });
    return got;
  }
  DdeReply poke(const std::string& item, const std::string& value) {
    DdeReply got{"", "no answer"};
    client->poke(item, value, [&](const DdeReply& r) { got = r; });
    return got;
  }

  ui::DiagnosticWindow w;
  test::FakeDde dde;
  std::unique_ptr<links::InfoServer> info;
  std::unique_ptr<platform::DdeConversation> client;
};

TEST_F(InfoServed, TextBoxesAndLabelsAreItemsByControlName) {
  w.txt_busy_value.set_text("1");
  w.lbl_antenna.set_caption(" 123.4| 45");
  w.txt_cmd[3].set_text("0E");
  struct Case {
    const char* item;
    DdeReply reply;
  } cases[] = {
      {"txt_busy_value", {"1", ""}},
      {"lbl_antenna", {" 123.4| 45", ""}},
      {"txt_cmd(3)", {"0E", ""}},
      {"TXT_BUSY_VALUE", {"1", ""}},
      {"frm_external", {"", "unknown item frm_external"}},
      {"timer_wisp", {"", "unknown item timer_wisp"}},
      {"txt_cmd", {"", "unknown item txt_cmd"}},
      {"ext_freq_selection", {"", "unknown item ext_freq_selection"}},
  };
  for (const Case& c : cases) {
    DdeReply r = request(c.item);
    EXPECT_EQ(r.value, c.reply.value) << c.item;
    EXPECT_EQ(r.error, c.reply.error) << c.item;
  }
}

TEST_F(InfoServed, PokeSetsTheTextAndRaisesItsChangeEventEveryTime) {
  std::vector<std::string> changes;
  w.txt_ext_freq.on_change = [&] { changes.push_back(w.txt_ext_freq.text()); };
  w.lbl_winorbit_sat_name.on_change = [&] { changes.push_back(w.lbl_winorbit_sat_name.text()); };

  EXPECT_TRUE(poke("txt_ext_freq", "145.50000").ok());
  EXPECT_TRUE(poke("txt_ext_freq", "145.50000").ok());
  EXPECT_TRUE(poke("txt_ext_freq", "145.52500").ok());
  EXPECT_TRUE(poke("lbl_winorbit_sat_name", "RS-44").ok());
  EXPECT_EQ(changes,
            (std::vector<std::string>{"145.50000", "145.50000", "145.52500", "RS-44"}));
  EXPECT_EQ(w.txt_ext_freq.text(), "145.52500");

  EXPECT_EQ(poke("frm_external", "x").error, "unknown item frm_external");
  EXPECT_EQ(poke("nonesuch", "7").error, "unknown item nonesuch");
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(InfoServed, HotLinksGetEachEventsLastTextOnce) {
  std::vector<std::string> busy, antenna;
  client->advise("txt_busy_value", [&](const DdeReply& r) { busy.push_back(r.value); });
  client->advise("LBL_ANTENNA", [&](const DdeReply& r) { antenna.push_back(r.value); });
  EXPECT_EQ(busy, (std::vector<std::string>{""})) << "the current text at once";

  w.txt_busy_value.set_text("1");  // one event
  info->items.push_changes();
  w.txt_busy_value.set_text("0");  // the next: two changes, the last counts
  w.txt_busy_value.set_text("1");
  w.txt_busy_value.set_back_colour(ui::colour::orange);
  info->items.push_changes();
  w.txt_busy_value.set_text("0");
  w.lbl_antenna.set_caption(" 90| 0");
  w.txt_meter_value.set_text("128");  // not advised
  info->items.push_changes();
  info->items.push_changes();

  EXPECT_EQ(busy, (std::vector<std::string>{"", "1", "0"}));
  EXPECT_EQ(antenna, (std::vector<std::string>{"45|10", " 90| 0"}));
}

TEST_F(InfoServed, PokedValueReachesTheOtherClientsHotLinks) {
  std::string error;
  auto watcher = dde.connect("kestrel", "info", error);
  ASSERT_TRUE(watcher) << error;
  std::vector<std::string> seen;
  watcher->advise("txt_ext_funct_ctrl", [&](const DdeReply& r) { seen.push_back(r.value); });
  poke("txt_ext_funct_ctrl", "7");
  info->items.push_changes();
  EXPECT_EQ(seen, (std::vector<std::string>{"", "7"}));
}

TEST_F(InfoServed, ASecondServerOfTheSameNameIsRefusedAndTheFirstKeepsServing) {
  ui::DiagnosticWindow other;
  std::string error;
  EXPECT_FALSE(links::serve_info(dde, other, error));
  EXPECT_EQ(error, "KESTREL already serves topic Info");
  w.txt_busy_value.set_text("1");
  EXPECT_EQ(request("txt_busy_value").value, "1");
}

TEST_F(InfoServed, StoppingTheServerEndsItsConversations) {
  std::string closed;
  client->on_closed = [&](const std::string& why) { closed = why; };
  info.reset();
  EXPECT_EQ(closed, "KESTREL withdrew topic Info");
  EXPECT_FALSE(client->is_open());
}

}  // namespace
}  // namespace kestrel::links
