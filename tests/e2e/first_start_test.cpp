// kestrel as a new Linux user meets it: started with no data directory named, in
// a home of its own, it makes ~/.local/share/kestrel from the examples and runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e/e2e_support.hpp"

namespace kestrel::e2e {
namespace {

namespace fs = std::filesystem;

// kestrel with HOME in a temporary directory and only the arguments given: no
// --data-dir unless the test passes one.
class AtHome {
 public:
  AtHome(const fs::path& home, const QStringList& args,
         const std::vector<std::pair<QString, QString>>& env_extra = {}) {
    test::ensure_qt_app();
    runtime_ = runtime_dir_of(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "KESTREL_DATA", "FT736DBG"})
      env.remove(name);
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.string()));
    for (const auto& [name, value] : env_extra) env.insert(name, value);
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QString::fromStdString(home.string()));
    process_.start(QString::fromStdString(KESTREL_BINARY), args);
    process_.waitForStarted(5000);
  }
  ~AtHome() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
  bool terminate() {
    process_.terminate();
    return process_.waitForFinished(5000) && process_.exitCode() == 0;
  }
  std::string output() {
    said_ += process_.readAllStandardOutput().toStdString();
    said_ += process_.readAllStandardError().toStdString();
    return said_;
  }

 private:
  fs::path runtime_;
  QProcess process_;
  std::string said_;
};

bool starts_with(const Frames& all, const Frames& head) {
  return all.size() >= head.size() && std::equal(head.begin(), head.end(), all.begin());
}

TEST(FirstStart, AnEmptyHomeGetsTheExamplesAsItsDataDirectoryAndStartsOnThem) {
  test::TempDir home;
  SimOnPty sim(home.path() / "wire.hex");
  ASSERT_FALSE(sim.path().empty());
  // Qt's own options pass through to Qt; a value may follow an equals sign.
  AtHome kestrel(home.path(),
                 {"-platform", "offscreen", "--device=" + QString::fromStdString(sim.path())});

  // No message box holds the start: the example configuration's whole start-up
  // reaches the radio and polling begins.
  ASSERT_TRUE(wait_for_frame(sim, "00 00 00 00 E7")) << kestrel.output();
  EXPECT_TRUE(starts_with(sim.frames(), example_start_up())) << kestrel.output();

  const fs::path data = home.path() / ".local/share/kestrel";
  for (const char* name : {"ft736.cfg", "memory.dat", "satdata.dat", "startcfg.dat", "timer.dat"})
    EXPECT_EQ(read_text(data / name), example_file(name)) << name;
  EXPECT_NE(kestrel.output().find("First start: made the data directory " + data.string()),
            std::string::npos)
      << kestrel.output();
  EXPECT_TRUE(kestrel.terminate());

  // The second start finds the directory and says nothing of a first start; the
  // operator's own edits stay.
  std::ofstream(data / "satdata.dat", std::ios::app) << "MINE,1,2,FM,FM,1,0,NORM,0\r\n";
  const std::string edited = read_text(data / "satdata.dat");
  SimOnPty again_sim(home.path() / "again.hex");
  AtHome again(home.path(), {"--device", QString::fromStdString(again_sim.path())});
  ASSERT_TRUE(wait_for_frame(again_sim, "00 00 00 00 E7")) << again.output();
  EXPECT_EQ(again.output().find("First start"), std::string::npos) << again.output();
  EXPECT_EQ(read_text(data / "satdata.dat"), edited);
  EXPECT_TRUE(again.terminate());
}

TEST(FirstStart, TheDataDirectoryComesFromTheOptionElseTheEnvironment) {
  test::TempDir home;
  const fs::path chosen = home.path() / "station";
  fs::create_directories(chosen);
  std::ofstream(chosen / "ft736.cfg", std::ios::binary) << example_file("ft736.cfg");

  // $KESTREL_DATA names an existing directory: used as it is, nothing seeded.
  {
    SimOnPty sim(home.path() / "env.hex");
    AtHome kestrel(home.path(), {"--device", QString::fromStdString(sim.path())},
                   {{"KESTREL_DATA", QString::fromStdString(chosen.string())}});
    ASSERT_TRUE(wait_for_frame(sim, "00 00 00 00 E7")) << kestrel.output();
    EXPECT_FALSE(fs::exists(home.path() / ".local/share/kestrel"));
    EXPECT_TRUE(kestrel.terminate());
  }
  // --data-dir . is the directory kestrel starts in, over $KESTREL_DATA (here an
  // empty directory, where the start would wait on a message box about ft736.cfg).
  {
    std::ofstream(home.path() / "ft736.cfg", std::ios::binary) << example_file("ft736.cfg");
    fs::create_directories(home.path() / "empty");
    SimOnPty sim(home.path() / "dot.hex");
    AtHome kestrel(home.path(),
                   {"--data-dir", ".", "--device", QString::fromStdString(sim.path())},
                   {{"KESTREL_DATA", QString::fromStdString((home.path() / "empty").string())}});
    ASSERT_TRUE(wait_for_frame(sim, "00 00 00 00 E7")) << kestrel.output();
    EXPECT_FALSE(fs::exists(home.path() / ".local/share/kestrel"));
    EXPECT_TRUE(kestrel.terminate());
  }
  // A directory named on the command line that does not exist is an error, not
  // a new directory.
  {
    AtHome kestrel(home.path(), {"--data-dir", "typo", "--simulate"});
    EXPECT_TRUE(test::run_events_until(
        [&] { return kestrel.output().find("does not exist") != std::string::npos; }, wait_ms));
    EXPECT_FALSE(fs::exists(home.path() / "typo"));
  }
}

TEST(FirstStart, VersionNamesTheReleaseAndHelpIsGenerated) {
  test::TempDir home;
  // The program and both tools name themselves and the same release.
  for (const char* program : {"kestrel", "ft736-sim", "kestrel-dde"}) {
    QProcess version;
    version.start(QString::fromStdString((build_dir() / program).string()), {"--version"});
    ASSERT_TRUE(version.waitForFinished(wait_ms)) << program;
    EXPECT_EQ(version.exitStatus(), QProcess::NormalExit) << program;
    EXPECT_EQ(version.exitCode(), 0) << program;
    EXPECT_EQ(version.readAllStandardOutput().toStdString(),
              std::string(program) + " " KESTREL_VERSION "\n");
  }

  QProcess help;
  help.start(QString::fromStdString(KESTREL_BINARY), {"--help"});
  ASSERT_TRUE(help.waitForFinished(wait_ms));
  EXPECT_EQ(help.exitCode(), 0);
  EXPECT_EQ(help.readAllStandardOutput().toStdString().rfind("Usage: kestrel [options]", 0), 0u);
}

}  // namespace
}  // namespace kestrel::e2e
