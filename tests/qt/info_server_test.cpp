// frm_diagnostic served over a real local socket, its pokes and pushes running
// through the view's dispatcher.
#include "qt/info_server.hpp"

#include <gtest/gtest.h>

#include "qt/event_wait.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

using platform::DdeReply;

constexpr int wait_ms = 5000;

class InfoOverSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_app();
    // Set before the server starts, so the tests also show that starting it leaves this hook
    // working.
    dispatcher.after_event = [this] { ++program_checks; };
    std::string error;
    info = start_info_server(server, w, dispatcher, error);
    ASSERT_TRUE(info) << error;
    client = clients.connect("KESTREL", "Info", error);
    ASSERT_TRUE(client) << error;
  }

  test::TempDir tmp;
  ui::DiagnosticWindow w;
  Dispatcher dispatcher;
  int program_checks = 0;
  LocalDdeServer server{tmp.path() / "dde", deliver_through(dispatcher)};
  LocalDdeClient clients{tmp.path() / "dde"};
  std::shared_ptr<links::InfoServer> info;
  std::unique_ptr<platform::DdeConversation> client;
};

TEST_F(InfoOverSockets, PokeRunsTheChangeEventAsOneDispatchedEvent) {
  std::vector<std::string> changes;
  // Starts at -1 so that a change event that never ran cannot pass for one that saw a count of 0.
  int checks_during_change = -1;
  w.txt_ext_funct_ctrl.on_change = [&] {
    changes.push_back(w.txt_ext_funct_ctrl.text());
    checks_during_change = program_checks;
  };
  std::optional<DdeReply> done;
  client->poke("txt_ext_funct_ctrl", "7", [&](const DdeReply& r) { done = r; });
  ASSERT_TRUE(test::run_events_until([&] { return done.has_value(); }, wait_ms));
  EXPECT_TRUE(done->ok()) << done->error;
  EXPECT_EQ(changes, (std::vector<std::string>{"7"}));
  // The count is 0 inside the change and 1 afterwards, so the whole poke is one event and the hook
  // follows it.
  EXPECT_EQ(checks_during_change, 0);
  EXPECT_EQ(program_checks, 1) << "the program's own after-event check still runs";
}

TEST_F(InfoOverSockets, HotLinkFollowsTheControlAfterEachEvent) {
  std::vector<std::string> busy;
  client->advise("txt_busy_value", [&](const DdeReply& r) { busy.push_back(r.value); });
  ASSERT_TRUE(test::run_events_until([&] { return busy.size() == 1; }, wait_ms));
  // Each run is an event of its own and pushes one value. With the empty starting value that makes
  // four.
  for (const char* v : {"1", "0", "1"}) dispatcher.run([&] { w.txt_busy_value.set_text(v); });
  ASSERT_TRUE(test::run_events_until([&] { return busy.size() == 4; }, wait_ms));
  EXPECT_EQ(busy, (std::vector<std::string>{"", "1", "0", "1"}));

  // A poke from another client is an event like any other.
  std::string error;
  auto other = clients.connect("kestrel", "info", error);
  ASSERT_TRUE(other) << error;
  other->poke("txt_busy_value", "0");
  ASSERT_TRUE(test::run_events_until([&] { return busy.size() == 5; }, wait_ms));
  EXPECT_EQ(busy.back(), "0");
  EXPECT_EQ(w.txt_busy_value.text(), "0");
}

TEST_F(InfoOverSockets, ServerGoneStopsPushingWithoutHarm) {
  // With the info server gone, the event must still finish and the program's hook must run once.
  info.reset();
  dispatcher.run([&] { w.txt_busy_value.set_text("1"); });
  EXPECT_EQ(program_checks, 1);
}

}  // namespace
}  // namespace kestrel::qt
