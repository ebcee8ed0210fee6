#include "features/parallel_port.hpp"

#include <string>

#include "app/data_files.hpp"
#include "app/messages.hpp"
#include "app/text.hpp"

namespace kestrel::features {

namespace {

constexpr const char* names_file = "parnames.dat";
constexpr int highest_byte = 255;

ui::Control& cell(app::Kestrel& k, int bit) {
  return k.frm_parallel.txt_data[static_cast<std::size_t>(bit)];
}

bool has_port(const app::Kestrel& k) { return k.st.parallel_port_address > 0; }

// The driver's complaint is shown once; the same complaint again (every later
// write to a port that cannot be opened) is not, until a write gets through.
void report(app::Kestrel& k, const std::string& error) {
  if (error.empty()) {
    // Success forgets the complaint, so the same failure later is shown again. Setting the address
    // without an error clears it too.
    k.features.parport.error.clear();
    return;
  }
  if (error == k.features.parport.error) return;
  k.features.parport.error = error;
  app::message_box(k, error + "\n\nKESTREL goes on without the parallel port.");
}

void output(app::Kestrel& k, int byte) {
  report(k, k.svc.parallel.write(k.st.parallel_port_address, static_cast<std::uint8_t>(byte)));
}

// The design captions "D0" to "D7", then the names parnames.dat gives, in bit order.
void load_bit_names(app::Kestrel& k) {
  auto& labels = k.frm_parallel.lbl_data;
  for (int bit = 0; bit < parallel_bits; ++bit)
    labels[static_cast<std::size_t>(bit)].set_caption("D" + std::to_string(bit));
  const auto text = app::read_data_file(k, names_file);
  if (!text) return;
  std::size_t bit = 0;
  for (const std::string& line : app::lines_of(*text)) {
    if (bit == parallel_bits) break;
    if (app::is_comment(line)) continue;
    labels[bit++].set_caption(line);
  }
}

}  // namespace

void parport_apply_address(app::Kestrel& k) {
  ui::Control& menu = k.frm_main.menu_parallel_port;
  if (!has_port(k)) {
    menu.set_enabled(false);
    k.frm_parallel.hide();
    report(k, k.svc.parallel.set_address(0));
    return;
  }
  const int address = k.st.parallel_port_address;
  report(k, k.svc.parallel.set_address(address));
  menu.set_enabled(true);
  k.frm_parallel.set_caption("Parallel Port at Address " + std::to_string(address));
}

void parport_startup(app::Kestrel& k) { parport_apply_address(k); }

void parport_show_bits(app::Kestrel& k) {
  int v = k.st.parport_byte;
  // Runs from the highest bit down because each test asks whether the remainder still reaches the
  // weight: 37 sets 32, leaving 5, then 4, leaving 1, then 1. Going upward, any positive byte
  // would set bit 0.
  for (int bit = parallel_bits - 1; bit >= 0; --bit) {
    const int weight = 1 << bit;
    const bool set = v / weight > 0;
    if (set) v -= weight;
    cell(k, bit).set_text(set ? "1" : "0");
  }
}

void parport_write(app::Kestrel& k) {
  const int byte = k.st.parport_byte;
  // A refused byte or a missing port leaves the cells as they were; otherwise toggles not yet
  // written are replaced.
  if (byte < 0 || byte > highest_byte || !has_port(k)) return;
  parport_show_bits(k);
  output(k, byte);
}

void parallel_window_open(app::Kestrel& k) {
  // An open window keeps what the operator has toggled but not yet written.
  if (k.frm_parallel.visible()) return;
  parport_apply_address(k);
  if (!has_port(k)) return;
  load_bit_names(k);
  parport_show_bits(k);
  k.frm_parallel.show();
}

void parallel_write_button(app::Kestrel& k) {
  int byte = 0;
  for (int bit = 0; bit < parallel_bits; ++bit) {
    const std::string value = app::trim(cell(k, bit).text());
    if (value == "1") {
      byte += 1 << bit;
    } else if (value != "0") {
      // A cell typed into holds something else: writing it would set lines
      // nobody chose.
      app::message_box(k, "Bit " + std::to_string(bit) + " shows \"" + cell(k, bit).text() +
                              "\"; each bit must be 0 or 1. Nothing was written.");
      return;
    }
  }
  // Stored only once all eight cells have passed, even without a port: bits 0, 2 and 5 give 1 + 4
  // + 32 = 37.
  k.st.parport_byte = byte;
  if (has_port(k)) output(k, byte);
}

void parallel_toggle_bit(app::Kestrel& k, int bit) {
  ui::Control& c = cell(k, bit);
  // Anything but exactly "1" becomes "1", so a double click also replaces stray typed text.
  c.set_text(c.text() == "1" ? "0" : "1");
}

void wire_parallel_port(app::Kestrel& k) {
  ui::ParallelWindow& w = k.frm_parallel;
  k.frm_main.menu_parallel_port.on_click = [&k] { parallel_window_open(k); };
  w.cmd_write_port.on_click = [&k] { parallel_write_button(k); };
  // The bit is captured by value, since the loop variable is gone when the handler runs.
  for (int bit = 0; bit < parallel_bits; ++bit)
    cell(k, bit).on_double_click = [&k, bit] { parallel_toggle_bit(k, bit); };
  w.help_sink = [&k](const std::string& text) { k.frm_parallel.lbl_help.set_caption(text); };
}

}  // namespace kestrel::features
