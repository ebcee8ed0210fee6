#include "qt/sim_state_window.hpp"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace kestrel::qt {

namespace {

// Each string is both a caption and the key into rows_. refresh() must spell them exactly like
// this, because rows_[row] on a missing name would insert a null label.
const char* const row_names[] = {
    "CAT", "Frequency", "Mode",  "Full duplex", "RX (duplex)",  "TX (duplex)", "Sat mode",
    "PTT", "Shift",     "CTCSS", "AQS",         "Own callsign", "Receiver",    "Frames"};

QString on_off(bool on) { return on ? "ON" : "OFF"; }

QString frequency(std::int64_t hz) { return QString::fromStdString(sim::frequency_words(hz)); }

// A value other than '+' or '-' reads as simplex, with the stored amount still shown. 600000 Hz
// with '+' gives "plus 600 kHz".
QString shift_text(const sim::RadioState& s) {
  const QString amount = QString::number(static_cast<double>(s.shift_hz) / 1000.0) + " kHz";
  switch (s.shift) {
    case '+':
      return "plus " + amount;
    case '-':
      return "minus " + amount;
    default:
      return "simplex (" + amount + ")";
  }
}

QString ctcss_text(const sim::RadioState& s) {
  const char* mode = s.ctcss == sim::Ctcss::Encode   ? "encode"
                     : s.ctcss == sim::Ctcss::Decode ? "decode"
                                                     : "off";
  // A code without a tone yields an empty optional, and then the mode stands alone, without a
  // frequency.
  const auto tone = sim::tone_of(s.tone_code);
  return QString(mode) + (tone ? ", tone " + QString::number(*tone, 'f', 1) + " Hz" : "");
}

QString receiver_text(const sim::Ft736& radio) {
  const auto& s = radio.state();
  // The signal is worked out here from the receive frequency, the radio's tick and the PTT, so the
  // row holds the reading of the latest refresh.
  const sim::Signal sig = sim::signal_at(s.receive_hz(), radio.tick(), s.ptt);
  char meter[8];
  std::snprintf(meter, sizeof meter, "%02X", sig.smeter);
  return QString(sig.squelch ? "busy" : "quiet") + ", S-meter " + meter;
}

}  // namespace

SimStateWindow::SimStateWindow(SimulatedSerialPort& port, QWidget* parent)
    : QWidget(parent), port_(&port), frames_(new QPlainTextEdit(this)) {
  setWindowTitle("Virtual FT-736R");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // The labels belong to the window through their Qt parent; rows_ only points at them.
  for (const char* name : row_names) {
    auto* label = new QLabel(this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString(name) + ":", label);
    rows_[name] = label;
  }
  layout->addLayout(form);
  frames_->setReadOnly(true);
  frames_->setMaximumBlockCount(frames_shown);
  frames_->setMinimumWidth(360);
  layout->addWidget(new QLabel("Last frames:", this));
  layout->addWidget(frames_);
  // The window is the receiver, so Qt drops the connection when it is destroyed. The direct call
  // below fills the rows before any frame has come.
  connect(&port, &SimulatedSerialPort::frame_decoded, this, &SimStateWindow::refresh);
  refresh();
}

void SimStateWindow::refresh() {
  // port_ turns null when the port is destroyed; the window then keeps its last values.
  if (!port_) return;
  const sim::Ft736& radio = port_->radio();
  const sim::RadioState& s = radio.state();
  auto set = [this](const char* row, const QString& text) { rows_[row]->setText(text); };
  set("CAT", on_off(s.cat_on));
  set("Frequency", frequency(s.frequency_hz));
  set("Mode", sim::mode_name(s.mode));
  set("Full duplex", on_off(s.full_duplex));
  set("RX (duplex)", frequency(s.duplex_rx_hz) + "  " + sim::mode_name(s.duplex_rx_mode));
  set("TX (duplex)", frequency(s.duplex_tx_hz) + "  " + sim::mode_name(s.duplex_tx_mode));
  set("Sat mode", on_off(s.sat_mode));
  set("PTT", s.ptt ? "TRANSMIT" : "receive");
  set("Shift", shift_text(s));
  set("CTCSS", ctcss_text(s));
  set("AQS", on_off(s.aqs_on) + ", digital squelch " + on_off(s.dsql_on));
  set("Own callsign", QString::fromStdString(s.own_callsign));
  set("Receiver", receiver_text(radio));
  set("Frames", QString::number(radio.frames()));

  QStringList lines;
  const auto& log = radio.log();
  // With 30 frames logged and 12 shown the loop starts at 18; with 5 it starts at 0. Comparing
  // first keeps the unsigned subtraction from wrapping.
  const std::size_t from = log.size() > frames_shown ? log.size() - frames_shown : 0;
  for (std::size_t i = from; i < log.size(); ++i) lines << QString::fromStdString(log[i]);
  frames_->setPlainText(lines.join('\n'));
}

QString SimStateWindow::value(const QString& row) const {
  // Looked up with find(), since operator[] would add an empty row for an unknown name.
  auto it = rows_.find(row);
  return it == rows_.end() ? QString() : it->second->text();
}

std::unique_ptr<SimStateWindow> make_sim_state_window(platform::SerialPort& port) {
  SimulatedSerialPort* sim = as_simulated(port);
  if (!sim) return nullptr;
  return std::make_unique<SimStateWindow>(*sim);
}

QPoint beside(const QRect& main_frame, const QSize& size, const QRect& available) {
  const bool room_on_the_right = main_frame.right() + size.width() <= available.right();
  const bool room_on_the_left = main_frame.left() - size.width() >= available.left();
  // With room on neither side it stands on the right, partly off the screen,
  // rather than over the controls.
  const int x = room_on_the_left && !room_on_the_right ? main_frame.left() - size.width()
                                                       : main_frame.right() + 1;
  const int y = std::min(main_frame.top(), available.bottom() + 1 - size.height());
  return {x, std::max(y, available.top())};
}

void make_room_beside(View& main, const QWidget& window) {
  const QScreen* screen = main.top()->screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // Room to spare: the window grows a little as its rows fill with what the radio is set to.
  const int hint = window.sizeHint().expandedTo(window.minimumSizeHint()).width();
  const int width = hint + hint / 8;
  if (main.top()->frameGeometry().width() + width <= available.width()) return;
  main.fit_within(available.adjusted(0, 0, -width, 0));
}

namespace {

// Follows the main window's showing and moving with `window`, until `window`
// stands somewhere other than where it was last put.
class KeepBeside : public QObject {
 public:
  // Being a child of `window`, the filter is destroyed with it.
  KeepBeside(QWidget& window, QWidget& main) : QObject(&window), window_(window), main_(main) {
    main.installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize)
      // After the event: the window's frame and place are then up to date.
      QTimer::singleShot(0, this, [this] { follow(); });
    return false;
  }

  void follow() {
    if (!main_.isVisible()) return;
    // Tested before a new place is worked out, against the one set last. A hidden window is
    // exempt, as it has not been placed on screen yet.
    if (window_.isVisible() && window_.pos() != put_at_) {
      main_.removeEventFilter(this);  // moved by the operator: theirs now
      return;
    }
    const QScreen* screen = main_.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The window's frame is known only once it is shown; until then the frame
    // the main window has stands for it.
    const QSize margins = main_.frameGeometry().size() - main_.geometry().size();
    const QSize size = window_.isVisible()
                           ? window_.frameGeometry().size()
                           : window_.sizeHint().expandedTo(window_.minimumSize()) + margins;
    put_at_ = available.isValid() ? beside(main_.frameGeometry(), size, available)
                                  : main_.frameGeometry().topRight() + QPoint(1, 0);
    window_.move(put_at_);
    if (!window_.isVisible()) window_.show();
  }

 private:
  QWidget& window_;
  QWidget& main_;
  QPoint put_at_;
};

}  // namespace

void show_beside(QWidget& window, QWidget& main) {
  auto* keep = new KeepBeside(window, main);
  // A main window already on screen sends no further Show event, so the first placing is queued by
  // hand.
  if (main.isVisible()) QTimer::singleShot(0, keep, [keep] { keep->follow(); });
}

}  // namespace kestrel::qt
