#include "program/start_file.hpp"

#include <optional>
#include <string>
#include <vector>

#include "app/data_files.hpp"
#include "app/messages.hpp"
#include "app/text.hpp"
#include "links/event_timer.hpp"
#include "links/winorbit.hpp"
#include "links/wisp.hpp"
#include "operating/arrangements.hpp"
#include "operating/memory_recall.hpp"
#include "operating/selection.hpp"
#include "storage/memory.hpp"

namespace kestrel::program {

namespace {

// The file's items one after the other, comments skipped before each.
class Items {
 public:
  explicit Items(std::string_view text) : lines_(app::lines_of(text)) {}
  // Each call moves past the item it returns; once the lines run out, every further call returns
  // nothing. With the lines "# note", "MEMORY", "# x", "A", the calls give "MEMORY", then "A",
  // then nothing.
  std::optional<std::string> next() {
    while (next_ < lines_.size() && app::is_comment(lines_[next_])) ++next_;
    if (next_ == lines_.size()) return std::nullopt;
    return lines_[next_++];
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// The item a keyword needs; reported when the file stops short of it.
std::optional<std::string> needed(app::Kestrel& k, Items& items, const std::string& keyword,
                                  const char* what) {
  std::optional<std::string> item = items.next();
  if (!item)
    app::error_print_timed(k, " startcfg.dat ends before " + std::string(what) + " that " +
                                  keyword + " needs; the rest of the start-up file is ignored");
  return item;
}

void start_satellite(app::Kestrel& k, const std::string& selection,
                     const std::string& doppler_source) {
  auto& st = k.st;
  st.sat_selection = selection;
  st.mem_selection.clear();
  operating::satellite_operation(k);
  operating::Parse_sat_selection(k);
  // The event timer keeps to this source from now on.
  st.doppler_source = doppler_source;
  if (doppler_source == "PSK")
    links::hand_over_to_external_doppler(k);
  else if (doppler_source == "WINORBIT")
    k.frm_main.opt_afc_winorbit.select();
}

void start_memory(app::Kestrel& k, const std::string& memory) {
  k.st.mem_selection = memory;
  k.st.sat_selection.clear();
  const std::optional<storage::Memory> mem = operating::memory_to_recall(k);
  if (!mem) return;
  operating::normal_operation(k);
  operating::recall_memory(k, *mem);
}

}  // namespace

void apply_start_file(app::Kestrel& k) {
  // No file is the usual start; one that cannot be used is said and ignored.
  std::optional<std::string> text = app::read_data_file(k, start_file_name);
  if (!text) return;
  Items items(*text);
  // Only comments: the file is there, every choice in it switched off.
  std::optional<std::string> keyword = items.next();
  if (!keyword) return;

  if (*keyword == "SATELLITE") {
    std::optional<std::string> selection = needed(k, items, *keyword, "the satellite selection");
    if (!selection) return;
    std::optional<std::string> source = needed(k, items, *keyword, "the doppler source");
    if (!source) return;
    start_satellite(k, *selection, *source);
  } else if (*keyword == "WISP") {
    if (k.st.wisp_control != "ON") links::wisp_start(k);
  } else if (*keyword == "WINORBIT") {
    if (k.st.winorbit_level != "L2") links::winorbit_level2_toggle(k);
  } else if (*keyword == "MEMORY") {
    std::optional<std::string> memory = needed(k, items, *keyword, "the memory line");
    if (!memory) return;
    start_memory(k, *memory);
  } else if (*keyword == "TIMER") {
    links::event_timer_start(k);
  }
}

}  // namespace kestrel::program
