// The in-memory DDE world the core's tests stand on: what it records and the
// order it answers in must be those of the real transport.
#include "support/fake_dde.hpp"

#include <gtest/gtest.h>

namespace kestrel::test {
namespace {

using platform::DdeReply;

// Puts a small WinOrbit on the fake DDE with two items. pub is declared last and so destroyed
// first, while the item table and the DDE world it was made from still exist.
struct WinOrbitStandIn : ::testing::Test {
  void SetUp() override {
    items.set("dopplerhertz", "0");
    items.set("satellitename", "AO-07");
    std::string error;
    pub = dde.serve("winorbit", "trackinginfo", items, error);
    ASSERT_TRUE(pub) << error;
    // Ties the table to its publication, so that a later items.set can reach the clients holding a
    // hot link.
    items.publication = pub.get();
  }
  FakeDde dde;
  platform::DdeItemTable items;
  std::unique_ptr<platform::DdePublication> pub;
};

// Without deferral each answer arrives inside the call itself, so nothing has to be run in
// between. The advise delivers the current "0" at once, then "-1200"; "-1100" comes after the
// unadvise and is not seen. The request returns RS-44 because the poke has already changed the
// server's table.
TEST_F(WinOrbitStandIn, RecordsWhatTheConversationsDid) {
  std::string error;
  auto c = dde.connect("winorbit", "trackinginfo", error);
  ASSERT_TRUE(c) << error;
  std::vector<std::string> doppler;
  c->advise("dopplerhertz", [&](const DdeReply& r) { doppler.push_back(r.value); });
  c->poke("satellitename", "RS-44");
  std::string name;
  c->request("satellitename", [&](const DdeReply& r) { name = r.value; });
  items.set("dopplerhertz", "-1200");
  EXPECT_EQ(dde.links(), (std::vector<std::string>{"winorbit|trackinginfo dopplerhertz"}));
  c->unadvise("dopplerhertz");
  items.set("dopplerhertz", "-1100");
  // Destroying the conversation is what logs the "close" entry, so it has to happen before the log
  // is taken.
  c.reset();
  EXPECT_EQ(dde.take_log(), (std::vector<std::string>{
                                "connect winorbit|trackinginfo",
                                "advise winorbit|trackinginfo dopplerhertz",
                                "poke winorbit|trackinginfo satellitename=RS-44",
                                "request winorbit|trackinginfo satellitename",
                                "unadvise winorbit|trackinginfo dopplerhertz",
                                "close winorbit|trackinginfo",
                            }));
  EXPECT_EQ(doppler, (std::vector<std::string>{"0", "-1200"}));
  EXPECT_EQ(name, "RS-44");
  EXPECT_TRUE(dde.links().empty());
}

// The service is looked up before the topic, each with its own error text, and both are matched
// without regard to case.
TEST_F(WinOrbitStandIn, AbsentServiceAndUnknownTopicFailAtOnce) {
  std::string error;
  EXPECT_FALSE(dde.connect("gsc", "tracking", error));
  EXPECT_EQ(error, "gsc is not running");
  EXPECT_FALSE(dde.connect("WINORBIT", "tracking", error));
  EXPECT_EQ(error, "unknown topic tracking");
  EXPECT_TRUE(dde.connect("WINORBIT", "TrackingInfo", error));
}

TEST_F(WinOrbitStandIn, DeferredAnswersWaitAndComeInOrder) {
  // From here on answers queue up until run_pending, although connect still returns its
  // conversation directly.
  dde.set_deferred(true);
  std::string error;
  auto c = dde.connect("winorbit", "trackinginfo", error);
  ASSERT_TRUE(c);
  std::vector<std::string> seen;
  c->advise("dopplerhertz", [&](const DdeReply& r) { seen.push_back("doppler " + r.value); });
  c->poke("satellitename", "RS-44", [&](const DdeReply& r) { seen.push_back("poked " + r.error); });
  c->request("satellitename", [&](const DdeReply& r) { seen.push_back("name " + r.value); });
  items.set("dopplerhertz", "-5");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(*items.request("satellitename"), "AO-07") << "the poke has not reached WinOrbit yet";
  dde.run_pending();
  // As behind a socket: the change came before the server took the advise, so
  // the link starts with the changed value and gets no second copy of it.
  EXPECT_EQ(seen, (std::vector<std::string>{"doppler -5", "poked ", "name RS-44"}));
  // A change made after the link is up is queued as well and needs its own run_pending.
  items.set("dopplerhertz", "-6");
  dde.run_pending();
  EXPECT_EQ(seen.back(), "doppler -6");
}

// The server vanishes before the queue is run, so the request fails instead of being answered. The
// advise gets no call at all, and on_closed comes last, once. After that the service counts as not
// running for new connections.
TEST_F(WinOrbitStandIn, VanishingPeerFailsWhatWaitsThenClosesOnce) {
  dde.set_deferred(true);
  std::string error;
  auto c = dde.connect("winorbit", "trackinginfo", error);
  ASSERT_TRUE(c);
  std::vector<std::string> seen;
  c->on_closed = [&](const std::string& why) { seen.push_back("closed: " + why); };
  c->advise("dopplerhertz", [&](const DdeReply& r) { seen.push_back("doppler " + r.value); });
  c->request("satellitename", [&](const DdeReply& r) { seen.push_back("name: " + r.error); });
  dde.vanish("winorbit");
  dde.run_pending();
  EXPECT_EQ(seen, (std::vector<std::string>{"name: winorbit has gone away",
                                            "closed: winorbit has gone away"}));
  EXPECT_FALSE(c->is_open());
  EXPECT_FALSE(dde.connect("winorbit", "trackinginfo", error));
  EXPECT_EQ(error, "winorbit is not running");
}

// The two first values bring the count to 2. The change then reaches the first conversation, which
// makes it 3 and destroys the second while the change is still being handed round. Delivery must
// notice that the second is gone; calling it anyway would give 4. The order of the two advises
// matters, since the first one must be served first.
TEST_F(WinOrbitStandIn, ConversationDroppedInsideAHotLinkCallback) {
  std::string error;
  auto first = dde.connect("winorbit", "trackinginfo", error);
  auto second = dde.connect("winorbit", "trackinginfo", error);
  int values = 0;
  first->advise("dopplerhertz", [&](const DdeReply&) {
    if (++values > 1) second.reset();
  });
  second->advise("dopplerhertz", [&](const DdeReply&) { ++values; });
  items.set("dopplerhertz", "1");
  EXPECT_EQ(values, 3) << "two first values, then one change: the second was dropped by it";
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace kestrel::test
