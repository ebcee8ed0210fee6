// The S-meter log: while logging is on, one line every ninth busy squelch reply
// with the UTC time, the status text, the receive frequency, the antenna position,
// the parallel-port byte and the S-meter reading. Each line is flushed as it is
// written, so a crash or a power cut loses at most the line being written.
#pragma once

#include <cstdint>
#include <string>

#include "app/kestrel.hpp"

namespace kestrel::features {

// The preset name of the log file in the file dialog.
inline constexpr const char* log_file_preset = "KESTREL.log";

// S-Meter, Logging, Enabled: asks for the file, replaces it, and starts logging.
void logging_start(app::Kestrel& k);
// S-Meter, Logging, Disabled.
void logging_stop(app::Kestrel& k);
// After every squelch-status reply: counts the busy ones and writes a line at the
// 10th, then at every 9th further.
void squelch_reading(app::Kestrel& k, std::uint8_t squelch);
// The log line for the present state, CR LF ended.
std::string log_line(const app::Kestrel& k);
// The local time plus utc_offset_hours, as "YYYY-MM-DD HH:MM:SS".
std::string utc_now_text(const app::Kestrel& k);
// Closes the log file if it is open (the program is ending).
void close_log_file(app::Kestrel& k);

void wire_smeter_log(app::Kestrel& k);

}  // namespace kestrel::features
