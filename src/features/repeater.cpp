#include "features/repeater.hpp"

#include <cmath>
#include <string>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::features {

namespace {

using ui::Control;
using ui::MainWindow;

namespace ft736 = radio::ft736;

struct Direction {
  const char* word;
  Control MainWindow::*button;
  std::uint8_t op;
};

constexpr Direction directions[] = {
    {"S", &MainWindow::opt_offset_simplex, ft736::op::shift_simplex},
    {"-", &MainWindow::opt_offset_minus, ft736::op::shift_minus},
    {"+", &MainWindow::opt_offset_plus, ft736::op::shift_plus},
};
constexpr const Direction& simplex = directions[0];

const Direction* find_direction(const std::string& word) {
  for (const Direction& d : directions)
    if (word == d.word) return &d;
  return nullptr;
}

// The tuning steps finer than the shift's 1 kHz resolution: no use while split.
constexpr Control MainWindow::*fine_steps[] = {&MainWindow::opt_10_hz, &MainWindow::Opt_100_hz,
                                               &MainWindow::opt_200_hz, &MainWindow::opt_500_hz};

// The buttons that would hand the radio to another arrangement or source.
constexpr Control MainWindow::*locked_in_split[] = {
    &MainWindow::cmd_sat_mode, &MainWindow::cmd_repeater, &MainWindow::cmd_timer,
    &MainWindow::cmd_wisp,     &MainWindow::cmd_external, &MainWindow::cmd_winorbit,
    &MainWindow::cmd_prio};

template <std::size_t N>
void set_all(app::Kestrel& k, Control MainWindow::*const (&buttons)[N], bool enabled) {
  for (Control MainWindow::*b : buttons) (k.frm_main.*b).set_enabled(enabled);
}

// The transmit display and its tuning bar while split is on; the buttons that
// would hand the radio elsewhere and the steps finer than 1 kHz while it is off.
void show_split_controls(app::Kestrel& k, bool split) {
  auto& m = k.frm_main;
  m.frm_uplink.set_visible(split);
  m.txt_Transmit.set_visible(split);
  m.scr_s_tune.set_enabled(split);
  m.scr_s_tune.set_visible(split);
  m.OPT_AFC_ON.set_enabled(true);
  set_all(k, locked_in_split, !split);
  set_all(k, fine_steps, !split);
}

// Also says "NaN" and "Infinity", which shortest() would write as 0.
std::string value_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  return app::shortest(x);
}

void shift_clicked(app::Kestrel& k, const Direction& d) {
  (k.frm_main.*d.button).select();
  k.st.rpt_direction = d.word;
  send_rpt_direction(k);
}

// An answer to the offset prompt: an optional "+" or "-" (the direction), then
// a whole number of kHz of at most six digits. Anything else is refused whole,
// so that a refused answer changes neither direction nor amount.
struct OffsetAnswer {
  std::string direction;  // empty: keep the current direction
  double khz = 0;
};

std::optional<OffsetAnswer> read_offset_answer(const std::string& answer) {
  OffsetAnswer out;
  std::string rest = app::trim(answer);
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    out.direction = rest.substr(0, 1);
    rest.erase(0, 1);
  }
  std::string digits = app::trim(rest);
  long long khz = 0;
  if (digits.size() > 6 || !app::parse_whole(digits, khz)) return std::nullopt;
  out.khz = static_cast<double>(khz);
  return out;
}

// The click has already run: the operator's double click arrives after its first click.
void shift_double_clicked(app::Kestrel& k, const Direction& d) {
  std::string preset =
      d.button == &MainWindow::opt_offset_minus ? app::shortest(k.st.rpt_offset_khz) : "";
  std::string answer = app::input_box(k, "Enter Repeater Offset Value in KHZ", preset);
  if (answer.empty()) return;
  std::optional<OffsetAnswer> offset = read_offset_answer(answer);
  if (!offset) {
    app::message_box(k, "Invalid Repeater Offset \"" + answer +
                            "\" - enter a whole number of KHZ from 0 to 999999, optionally "
                            "preceded by + or -. The offset is not changed.");
    return;
  }
  if (!offset->direction.empty()) {
    k.st.rpt_direction = offset->direction;
    send_rpt_direction(k);
  }
  k.st.rpt_offset_khz = offset->khz;
  send_rpt_offset(k);
}

void split_clicked(app::Kestrel& k) {
  if (k.st.split_on == "OFF")
    split_enable(k);
  else
    split_disable(k);
}

}  // namespace

void send_rpt_direction(app::Kestrel& k) {
  const Direction* d = find_direction(k.st.rpt_direction);
  if (!d) {
    app::message_box(k,
                     "Invalid Repeater Offset direction - should be +,-or S --Selecting Simplex");
    k.st.rpt_direction = simplex.word;
    d = &simplex;
  }
  // A button that was not selected runs its click action, which sends the same
  // frame from its nested call first.
  (k.frm_main.*d->button).select();
  radio::send_frame(k, radio::frame(d->op));
}

void send_rpt_offset(app::Kestrel& k) {
  const double khz = k.st.rpt_offset_khz;
  std::optional<radio::Bcd> bcd = encode_rpt_offset(khz);
  if (!bcd) {
    app::tell_operator(k, "Repeater offset not sent: " + value_text(khz) +
                              " Khz is not a whole number of Khz from 0 to 999999");
    return;
  }
  radio::send_frame(
      k, radio::frame(ft736::op::shift_amount, (*bcd)[0], (*bcd)[1], (*bcd)[2], (*bcd)[3]));
  k.frm_main.frm_rpt_offset.set_caption(app::shortest(khz) + " Khz");
}

void apply_split(app::Kestrel& k) {
  auto& st = k.st;
  if (!std::isfinite(st.split_khz)) {
    // Nothing goes to the radio: it keeps the last shift that made sense.
    app::error_print(
        k, "Error - Illegal split frequency in offset tuning routine:" + value_text(st.split_khz));
    return;
  }
  // The shift has 1 kHz resolution; the transmit display shows what the radio does.
  st.split_khz = std::round(st.split_khz);
  st.tx_freq_mhz = st.rx_freq_mhz + st.split_khz / 1000;
  k.frm_main.txt_Transmit.set_caption(app::freq_text(st.tx_freq_mhz));

  const Direction& d = st.split_khz > 0   ? directions[2]
                       : st.split_khz < 0 ? directions[1]
                                          : simplex;
  st.rpt_direction = d.word;
  (k.frm_main.*d.button).select();
  send_rpt_direction(k);

  st.rpt_offset_khz = std::fabs(st.split_khz);
  send_rpt_offset(k);
}

void split_enable(app::Kestrel& k) {
  auto& st = k.st;
  auto& m = k.frm_main;
  st.split_on = "ON";
  m.frm_uplink.set_caption("Transmit Frequency");
  m.frm_freq_disp.set_caption("Recieve Frequency");

  m.cmd_split.set_back_colour(ui::rgb(255, 128, 0));
  show_split_controls(k, true);

  // The main tuning control now moves the receive side only.
  st.freq_locked = 0;

  if (st.rpt_direction == "-")
    st.tx_shift_khz = -st.rpt_offset_khz;
  else if (st.rpt_direction == "+")
    st.tx_shift_khz = st.rpt_offset_khz;
  else
    st.tx_shift_khz = 0;
  st.tx_freq_mhz = st.uplink_at_sat = st.rx_freq_mhz + st.tx_shift_khz / 1000;
  // The transmit display shows where the radio transmits, shift included.
  m.txt_Transmit.set_caption(app::freq_text(st.tx_freq_mhz));

  // Split tunes in whole kHz, as fine as the shift amount goes.
  if (st.step_divisor > 1000) {
    st.step_divisor = 1000;
    m.opt_1khz.select();
  }
}

void split_disable(app::Kestrel& k) {
  auto& st = k.st;
  auto& m = k.frm_main;
  m.cmd_split.set_back_colour(ui::rgb(192, 192, 192));
  st.split_on = "OFF";

  show_split_controls(k, false);

  st.freq_locked = 1;

  st.split_khz = 0;
  st.rpt_direction = "S";
  st.rpt_offset_khz = 0;
  send_rpt_direction(k);
  send_rpt_offset(k);
  m.scr_s_tune.set_value(0);
}

void wire_repeater(app::Kestrel& k) {
  for (const Direction& d : directions) {
    Control& button = k.frm_main.*d.button;
    button.on_click = [&k, &d] { shift_clicked(k, d); };
    button.on_double_click = [&k, &d] { shift_double_clicked(k, d); };
  }
  k.frm_main.cmd_split.on_click = [&k] { split_clicked(k); };
}

}  // namespace kestrel::features
