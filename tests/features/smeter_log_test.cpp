#include "features/smeter_log.hpp"

#include <gtest/gtest.h>

#include "features/smeter_log_rig.hpp"

namespace kestrel::features {
namespace {

// One record of a CSV file as RFC 4180 reads it: quoted fields may hold commas
// and doubled quotes.
std::vector<std::string> csv_fields(const std::string& line) {
  // Starts with one empty field so that out.back() is valid from the first character on; an empty
  // line therefore reads as one empty field.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Has to come before the test for a closing quote, or the first half of a doubled quote
      // would end the field: "a""b" reads as a"b. The length check covers a closing quote that is
      // the last character.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else if (c != '\r' && c != '\n') {
      out.back() += c;
    }
  }
  return out;
}

std::size_t lines_in(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

TEST(SmeterLog, NoLineWhileTheSquelchStaysClosed) {
  LogRig r;
  r.start_logging();
  for (int i = 0; i < 50; ++i) r.squelch(0);
  EXPECT_EQ(r.log(), "");
  EXPECT_EQ(r.k.st.log_tick, 0);
}

TEST(SmeterLog, TheTenthThenEveryNinthBusyReplyWritesALine) {
  LogRig r;
  r.start_logging();
  std::vector<int> writing;
  std::size_t lines = 0;
  for (int busy = 1; busy <= 30; ++busy) {
    r.squelch(0);  // quiet replies in between do not count
    r.squelch(static_cast<std::uint8_t>(busy));
    if (lines_in(r.log()) != lines) writing.push_back(busy);
    lines = lines_in(r.log());
  }
  EXPECT_EQ(writing, (std::vector<int>{10, 19, 28}));
}

TEST(SmeterLog, PollingRepliesThatArriveTogetherStillWriteTheLines) {
  // A radio answering at once with no pacing: each poll's squelch and meter
  // replies come in one read.
  LogRig r;
  r.k.st.cat_delay_count = 0;
  r.start_logging();
  // One read holds a squelch reply with value 1 and a meter reply with value 60 hex. Nineteen such
  // reads bring the busy count to 19, past both writing counts, 10 and 19.
  for (int poll = 0; poll < 19; ++poll) r.serial.receive("01 00 00 00 E7 60 00 00 00 F7");
  EXPECT_EQ(lines_in(r.log()), 2u) << "the 10th and the 19th busy reply";
  EXPECT_EQ(r.k.st.smeter_byte, 0x60);
}

TEST(SmeterLog, BusyRepliesAreCountedWhileLoggingIsOff) {
  LogRig r;
  for (int i = 0; i < 12; ++i) r.squelch(1);
  r.start_logging();
  // 12 + 6 = 18 replies, one short of the next writing count. Count 10 went by while logging was
  // off and left no line.
  for (int i = 0; i < 6; ++i) r.squelch(1);
  EXPECT_EQ(lines_in(r.log()), 0u);
  r.squelch(1);
  EXPECT_EQ(lines_in(r.log()), 1u) << "the 19th busy reply since start";
}

TEST(SmeterLog, ALineRoundTripsThroughACsvReader) {
  LogRig r;
  r.clock.time = {2026, 12, 22, 22, 30, 5};
  r.k.st.utc_offset_hours = 5;
  r.k.frm_main.txt_status.set_caption("Joe's \"big\" rig, 2m");
  r.k.st.rx_freq_mhz = 145.9;
  r.k.st.mem_azimuth = 270;
  r.k.st.mem_elevation = -5;
  r.k.st.parport_byte = 129;
  r.k.st.smeter_byte = 87;
  const std::string line = log_line(r.k);
  ASSERT_TRUE(line.ends_with("\r\n"));
  EXPECT_EQ(csv_fields(line),
            (std::vector<std::string>{"2026-12-23 03:30:05", "Joe's \"big\" rig, 2m", "145.9",
                                      "270", "-5", "129", "87"}));
  EXPECT_EQ(line.substr(0, 22), "\"2026-12-23 03:30:05\",") << "text fields quoted";
  EXPECT_TRUE(line.ends_with(",145.9,270,-5,129,87\r\n")) << "numbers bare";
}

struct UtcCase {
  platform::LocalTime local;
  double offset_hours;
  const char* utc;
};

// The offset carries into the date: 02:00 on 1 March 2024 less 3 hours is 23:00 on 29 February. An
// absurd offset such as 1e300 is ignored and the local time comes back unchanged.
TEST(SmeterLog, UtcIsTheLocalTimePlusTheOffset) {
  const UtcCase cases[] = {
      {{2026, 12, 22, 10, 30, 0}, 0, "2026-12-22 10:30:00"},
      {{2026, 12, 22, 10, 30, 0}, -5.5, "2026-12-22 05:00:00"},
      {{2026, 12, 31, 23, 59, 59}, 1, "2027-01-01 00:59:59"},
      {{2024, 3, 1, 2, 0, 0}, -3, "2024-02-29 23:00:00"},
      {{2026, 6, 1, 0, 0, 0}, 1e300, "2026-06-01 00:00:00"},  // not a time zone
  };
  for (const auto& c : cases) {
    test::Rig r;
    r.clock.time = c.local;
    r.k.st.utc_offset_hours = c.offset_hours;
    EXPECT_EQ(utc_now_text(r.k), c.utc) << c.offset_hours;
  }
}

TEST(SmeterLog, CancellingTheDialogChangesNothing) {
  LogRig r;
  // No file answer is queued here, which the rig's dialog treats as a cancel.
  r.k.frm_main.menu_logging_enabled.click();
  EXPECT_TRUE(r.transcript.entries.empty());
  EXPECT_EQ(r.k.st.smeter_logging, "FALSE");
  EXPECT_TRUE(r.k.frm_main.menu_logging_enabled.enabled());
  EXPECT_TRUE(r.k.frm_main.Menu_logging_disabled.checked());
  EXPECT_EQ(r.k.log_file, nullptr);
}

TEST(SmeterLog, DisablingPausesClosesAndRestoresTheMenus) {
  LogRig r;
  r.start_logging();
  r.transcript.clear();
  r.k.frm_main.Menu_logging_disabled.click();
  EXPECT_EQ(r.transcript.entries, (Entries{"pace 4", "pace 4", "pace 4"}));
  EXPECT_EQ(r.k.st.smeter_logging, "FALSE");
  EXPECT_EQ(r.k.log_file, nullptr);
  EXPECT_FALSE(r.k.frm_main.menu_logging_enabled.checked());
  EXPECT_TRUE(r.k.frm_main.menu_logging_enabled.enabled());
  EXPECT_TRUE(r.k.frm_main.Menu_logging_disabled.checked());
  // Twenty busy replies would cross a writing count if logging were still on.
  for (int i = 0; i < 20; ++i) r.squelch(1);
  EXPECT_EQ(r.log(), "");
}

TEST(SmeterLog, EnablingAgainReplacesTheFile) {
  LogRig r;
  r.dir.write("KESTREL.log", "an older log\r\n");
  r.start_logging();
  EXPECT_EQ(r.log(), "") << "replaced at once";
  for (int i = 0; i < 10; ++i) r.squelch(1);
  EXPECT_EQ(lines_in(r.log()), 1u);
  r.k.frm_main.Menu_logging_disabled.click();
  r.start_logging();
  EXPECT_EQ(r.log(), "");
  // The count carries on across the restart: 10 + 9 = 19, so nine replies are enough for the first
  // line of the new file.
  for (int i = 0; i < 9; ++i) r.squelch(1);
  EXPECT_EQ(lines_in(r.log()), 1u);
}

TEST(SmeterLog, EachLineIsOnDiskAsSoonAsItIsWritten) {
  LogRig r;
  r.k.frm_main.txt_status.set_caption("W1AW");
  r.start_logging();
  for (int i = 0; i < 10; ++i) r.squelch(1);
  // The file is read while still open, so a line held in a buffer until closing would be missed.
  ASSERT_NE(r.k.log_file, nullptr) << "still open";
  EXPECT_EQ(csv_fields(r.log())[1], "W1AW");
}

// A log file on a disk that fills up and later has room again.
struct FlakyLog : platform::AppendFile {
  bool* ok;
  explicit FlakyLog(bool* o) : ok(o) {}
  bool write(const std::string&) override { return *ok; }
  // Must not read ok: the test declares its flag after the rig, so the flag is already gone if the
  // rig destroys this object at the end of the test.
  void close() override {}
};

TEST(SmeterLog, LinesThatCannotBeWrittenAreReportedOnceAndTheRecoveryToo) {
  LogRig r;
  bool ok = false;
  r.k.st.smeter_logging = "TRUE";
  r.k.st.log_file_name = "/full/KESTREL.log";
  r.k.log_file = std::make_unique<FlakyLog>(&ok);
  // The lines fall at counts 10, 19 and 28; all three fail, yet one message is expected.
  for (int i = 0; i < 28; ++i) r.squelch(1);  // three lines
  const auto& errors = r.k.frm_errors.txt_lines.items();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].ends_with(" S-meter log lines cannot be written to /full/KESTREL.log"));
  ok = true;
  // Counts 29 to 46 take in 37 and 46. The first line to succeed reports the recovery and the
  // second adds no message.
  for (int i = 0; i < 18; ++i) r.squelch(1);  // two more
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[1].ends_with(" S-meter log lines are written to /full/KESTREL.log again"));
}

}  // namespace
}  // namespace kestrel::features
