// The desktop's platform services: dialogs with their titles and answers, the
// clock and the user's number format, the environment, starting programs.
#include "qt/platform_services.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "qt/event_wait.hpp"
#include "support/fakes.hpp"

namespace kestrel::qt {
namespace {

// Answers the next modal dialog from inside its own event loop.
template <class Dialog>
void answer_next(std::function<void(Dialog*)> act) {
  // The zero delay fires once an event loop runs, and the next one is the dialog's own, so this
  // must be called before the blocking call that opens the dialog. The action is copied into the
  // lambda because this function returns before it is run.
  QTimer::singleShot(0, [act] {
    auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    act(d);
  });
}

TEST(QtPrompts, InputBoxShowsPromptTitleAndPresetAndReturnsTheAnswer) {
  test::ensure_qt_app();
  QtPrompts prompts;
  int synced = 0;
  prompts.before_events = [&] { ++synced; };
  QString title, label, preset;
  answer_next<QInputDialog>([&](QInputDialog* d) {
    title = d->windowTitle();
    label = d->labelText();
    // Read before setTextValue below replaces it with the answer.
    preset = d->textValue();
    d->setTextValue("QQ1ABC");
    d->accept();
  });
  EXPECT_EQ(prompts.input_box("Enter your callsign", "KESTREL", "QQ0ZZZ"), "QQ1ABC");
  EXPECT_EQ(title, "KESTREL");
  EXPECT_EQ(label, "Enter your callsign");
  EXPECT_EQ(preset, "QQ0ZZZ");
  // Checked before the second dialog opens, so the count belongs to the first one alone.
  EXPECT_EQ(synced, 1) << "the windows are brought up to date before the dialog";

  // The typed text differs from the preset "0.6", so the empty result shows that cancelling
  // returns neither of them.
  answer_next<QInputDialog>([](QInputDialog* d) {
    d->setTextValue("typed, then cancelled");
    d->reject();
  });
  EXPECT_EQ(prompts.input_box("Offset?", "KESTREL", "0.6"), "") << "cancel means no change";
}

TEST(QtPrompts, MessageBoxCarriesTitleAndText) {
  test::ensure_qt_app();
  QtPrompts prompts;
  QString title, text;
  answer_next<QMessageBox>([&](QMessageBox* b) {
    title = b->windowTitle();
    text = b->text();
    // Closing the box ends its event loop, which lets message_box return to the test.
    b->accept();
  });
  prompts.message_box("The documentation is in FT736.DOC", "KESTREL");
  EXPECT_EQ(title, "KESTREL");
  EXPECT_EQ(text, "The documentation is in FT736.DOC");
}

TEST(QtClock, LocalTimeIsNow) {
  QtClock clock;
  const platform::LocalTime t = clock.now();
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime shown(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
  // The two clocks are read one after the other and the model's time holds whole seconds, so a
  // second may turn in between: 12:00:59 against 12:01:00 differs by 1 and passes.
  EXPECT_LE(std::abs(shown.secsTo(now)), 2);
  const double a = clock.monotonic_seconds();
  test::run_events_for(20);
  EXPECT_GT(clock.monotonic_seconds(), a);
}

// The user's number format is reported even though the program keeps the
// C library on the period: frames and files must hold one.
TEST(QtClock, DecimalSeparatorIsTheUsersWhileNumbersKeepThePeriod) {
  // The comma locale is built in a temporary directory, so the test needs no installed German
  // locale, only the sources to compile one.
  test::TempDir dir;
  const std::string cmd =
      "localedef -i de_DE -f UTF-8 '" + (dir.path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(dir.path() / "de_DE.UTF-8"))
    GTEST_SKIP() << "no de_DE locale source to build a comma locale from";
  const char* old_all = std::getenv("LC_ALL");
  // The text is copied because setenv below may invalidate the pointer from getenv. Afterwards
  // old_all serves only to tell an unset variable from an empty one.
  const std::string keep_all = old_all ? old_all : "";
  setenv("LOCPATH", dir.path().c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  QtClock clock;
  const char sep = clock.decimal_separator();
  char buf[32];
  // Formatted after the separator was asked for, so a C library locale left switched by the clock
  // would show here as "146,52".
  std::snprintf(buf, sizeof buf, "%.2f", 146.52);
  unsetenv("LOCPATH");
  if (old_all)
    setenv("LC_ALL", keep_all.c_str(), 1);
  else
    unsetenv("LC_ALL");
  EXPECT_EQ(sep, ',');
  EXPECT_STREQ(buf, "146.52");
  // A new clock, made after LC_ALL is put back, must not keep the comma found before.
  EXPECT_EQ(QtClock().decimal_separator(), '.') << "back in the test's own C locale";
}

TEST(QtEnvironment, ReadsVariables) {
  setenv("KESTREL_TEST_VAR", "TRUE", 1);
  QtEnvironment env;
  EXPECT_EQ(env.get("KESTREL_TEST_VAR"), "TRUE");
  unsetenv("KESTREL_TEST_VAR");
  // The same object is asked again, so a remembered value would fail, and an unset variable must
  // give nullopt rather than an empty string.
  EXPECT_EQ(env.get("KESTREL_TEST_VAR"), std::nullopt);
}

TEST(QtProcessStarter, RunsTheProgramWithItsArgumentsAndNoShell) {
  test::ensure_qt_app();
  test::TempDir dir;
  QtProcessStarter starter;
  // Quotes keep a blank inside one argument; "$(...)" and ";" mean nothing without a shell.
  const std::string base = dir.path().string();
  // The line splits into touch and two file paths, the second ending in "$(id);x". A shell would
  // run id and take x for another command, so that literal file name would never appear. An empty
  // result means the program started.
  EXPECT_EQ(starter.start("touch \"" + base + "/two words\" " + base + "/$(id);x", 1), "");
  // The files are polled for because touch runs as a separate process and may finish after start
  // has returned.
  ASSERT_TRUE(test::run_events_until(
      [&] {
        return std::filesystem::exists(dir.path() / "two words") &&
               std::filesystem::exists(dir.path() / "$(id);x");
      },
      3000));
  // A failed start is told by a non-empty result, both for a program that does not exist and for a
  // blank line that names none.
  EXPECT_FALSE(starter.start("/nonexistent/tracker --park", 1).empty());
  EXPECT_FALSE(starter.start("   ", 1).empty());
}

}  // namespace
}  // namespace kestrel::qt
