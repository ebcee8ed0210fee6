// The virtual radio's window stands beside the main window, not under it.
#include <gtest/gtest.h>

#include <QWidget>

#include "qt/event_wait.hpp"
#include "qt/sim_state_window.hpp"

namespace kestrel::qt {
namespace {

struct Place {
  const char* name;
  QRect main_frame;
  QSize size;
  QPoint expected;
};

class Beside : public ::testing::TestWithParam<Place> {};

TEST_P(Beside, ByTheMainWindowNeverOverIt) {
  const QRect available(0, 30, 1920, 1050);  // a panel along the top
  EXPECT_EQ(beside(GetParam().main_frame, GetParam().size, available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, Beside,
    ::testing::Values(Place{"RoomOnTheRight", {100, 80, 650, 520}, {340, 500}, {750, 80}},
                      Place{"NoRoomOnTheRight", {1200, 80, 650, 520}, {340, 500}, {860, 80}},
                      Place{"BelowTheBottom", {100, 900, 650, 520}, {340, 500}, {750, 580}},
                      // Never over the main window, even partly off the screen.
                      Place{"NoRoomOnEitherSide", {700, 80, 650, 520}, {800, 500}, {1350, 80}},
                      Place{"LargerThanTheScreen", {100, 80, 650, 520}, {2000, 1200}, {750, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowBeside, TheWindowAppearsRightOfTheMainWindowOnceThatIsShown) {
  test::ensure_qt_app();
  QWidget main, sim;
  main.resize(400, 300);
  main.move(50, 60);
  sim.resize(200, 150);
  show_beside(sim, main);
  EXPECT_FALSE(sim.isVisible()) << "not before the main window is on screen";
  main.show();
  ASSERT_TRUE(test::run_events_until([&] { return sim.isVisible(); }, 8000));
  // QRect::right() is the last column inside the frame, left + width - 1, so the neighbour starts
  // one pixel further.
  EXPECT_EQ(sim.pos().x(), main.frameGeometry().right() + 1);
  EXPECT_EQ(sim.pos().y(), main.frameGeometry().top());
}

}  // namespace
}  // namespace kestrel::qt
