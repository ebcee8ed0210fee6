#include "qt/platform_services.hpp"

#include <locale.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/messages.hpp"
#include "qt/data_dir.hpp"
#include "qt/placement.hpp"

namespace kestrel::qt {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A dialog of Qt's that opens centred over the window it belongs to, inside
// the screen. Qt places a box before it has taken its final size (a message
// box sizes itself to its text as it is shown), so near the screen's edge it
// would stand partly off the screen; it is placed here once its size is set,
// before it appears.
template <class Dialog>
class OverItsWindow : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  void showEvent(QShowEvent* e) override {
    Dialog::showEvent(e);
    if (const QWidget* owner = this->parentWidget()) move_over(*this, *owner->window());
  }
};

}  // namespace

// A box opens over the window the operator is in, else over the main window.
QWidget* QtPrompts::dialog_parent() const {
  if (QWidget* active = QApplication::activeWindow()) return active;
  return main_window ? main_window() : nullptr;
}

std::string QtPrompts::input_box(const std::string& prompt, const std::string& title,
                                 const std::string& preset) {
  if (ended_) return {};
  if (before_events) before_events();
  OverItsWindow<QInputDialog> box(dialog_parent());
  box.setWindowTitle(qs(title));
  box.setLabelText(qs(prompt));
  box.setTextValue(qs(preset));
  if (box.exec() != QDialog::Accepted) return {};
  return box.textValue().toStdString();
}

void QtPrompts::message_box(const std::string& text, const std::string& title) {
  if (ended_) return;
  if (before_events) before_events();
  OverItsWindow<QMessageBox> box(QMessageBox::NoIcon, qs(title), qs(text), QMessageBox::Ok,
                                 dialog_parent());
  box.exec();
}

void QtPrompts::message_box_opening(const std::string& text, const std::string& title,
                                    const std::string& file) {
  if (ended_) return;
  if (before_events) before_events();
  OverItsWindow<QMessageBox> box(QMessageBox::NoIcon, qs(title), qs(text), QMessageBox::Ok,
                                 dialog_parent());
  const QString name = QFileInfo(qs(file)).fileName();
  QPushButton* open = box.addButton("Open " + name, QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  if (box.clickedButton() == open) QDesktopServices::openUrl(QUrl::fromLocalFile(qs(file)));
}

std::string QtPrompts::open_file(const std::string& title, const std::string& preset) {
  if (ended_) return {};
  if (before_events) before_events();
  // The name may be one that does not exist yet (a new log file).
  OverItsWindow<QFileDialog> dialog(dialog_parent(), qs(title),
                                    file_dir_.isEmpty() ? QDir::currentPath() : file_dir_);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!preset.empty()) dialog.selectFile(qs(preset));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

void QtPrompts::end() {
  // Set before the dialogs close, so that code resuming after a closed prompt cannot open another.
  ended_ = true;
  // Dialogs may be open inside one another; each closes in turn.
  for (int open = 0; open < 16; ++open) {
    // Closing the top dialog exposes the one beneath it to the next pass. The bound of 16 keeps a
    // dialog that refuses to close from holding the loop forever.
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) break;
    dialog->close();
  }
}

void QtPrompts::beep() { QApplication::beep(); }

void QtPrompts::do_events() {
  if (before_events) before_events();
  QCoreApplication::processEvents();
}

namespace {

// One prompt as one line: its title, its text with the line breaks of a box
// folded into blanks, and what was taken as the answer. A box titled with the
// program's own name says nothing the line's "kestrel:" does not, so its title
// is left out.
void say_prompt(const std::string& title, const std::string& text, const std::string& answer) {
  std::string line = text;
  for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) {
    const std::size_t end = line.find_first_not_of('\n', at);
    line.replace(at, (end == std::string::npos ? line.size() : end) - at, " ");
  }
  const bool own_title = title.empty() || title == app::program_title;
  std::fprintf(stderr, "kestrel: %s%s%s [%s]\n", own_title ? "" : title.c_str(),
               own_title ? "" : ": ", line.c_str(), answer.c_str());
  std::fflush(stderr);
}

}  // namespace

std::string StderrPrompts::input_box(const std::string& prompt, const std::string& title,
                                     const std::string& preset) {
  say_prompt(title, prompt, preset.empty() ? "no answer" : "answered \"" + preset + "\"");
  return preset;
}

void StderrPrompts::message_box(const std::string& text, const std::string& title) {
  say_prompt(title, text, "OK");
}

void StderrPrompts::message_box_opening(const std::string& text, const std::string& title,
                                        const std::string&) {
  say_prompt(title, text, "OK");
}

std::string StderrPrompts::open_file(const std::string& title, const std::string& preset) {
  std::string chosen;
  // A relative name is joined to the directory, while an absolute one is kept as it is. The file
  // need not exist.
  if (!preset.empty())
    chosen = QDir(file_dir_.isEmpty() ? QDir::currentPath() : file_dir_)
                 .absoluteFilePath(qs(preset))
                 .toStdString();
  say_prompt(title, "choose a file", chosen.empty() ? "cancelled" : "chose " + chosen);
  return chosen;
}

void StderrPrompts::do_events() { QCoreApplication::processEvents(); }

QtClock::QtClock() { since_start_.start(); }

platform::LocalTime QtClock::now() const {
  // Date and time come from one reading, so they cannot disagree across midnight.
  const QDateTime t = QDateTime::currentDateTime();
  const QDate d = t.date();
  const QTime h = t.time();
  return platform::LocalTime{d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()};
}

double QtClock::monotonic_seconds() const {
  return static_cast<double>(since_start_.nsecsElapsed()) / 1e9;
}

char QtClock::decimal_separator() const {
  // The program formats and reads numbers with a period (files and frames must
  // hold one), so the user's own format is looked up in a locale of its own.
  char sep = '.';
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!user) return sep;
  // uselocale changes the calling thread only, so number formatting elsewhere is untouched. The
  // previous locale must be back in place before the temporary one is freed.
  const locale_t previous = uselocale(user);
  if (const lconv* lc = localeconv(); lc && lc->decimal_point && lc->decimal_point[0])
    sep = lc->decimal_point[0];
  uselocale(previous);
  freelocale(user);
  return sep;
}

std::optional<std::string> QtEnvironment::get(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  // A variable that is set but empty gives an empty string, distinct from the nullopt of an unset
  // one.
  return std::string(v);
}

std::string QtEnvironment::readme_file() const { return qt::readme_file().toStdString(); }

std::string QtProcessStarter::start(const std::string& command_line, int) {
  // Double quotes keep blanks inside a word: "my prog" -x gives two words, my prog and -x.
  QStringList words = QProcess::splitCommand(qs(command_line));
  if (words.isEmpty()) return "No program named";
  const QString program = words.takeFirst();
  qint64 pid = 0;
  if (!QProcess::startDetached(program, words, QString(), &pid))
    return "Could not start " + program.toStdString();
  // An empty string means the program was started; any other result is the error text.
  return {};
}

}  // namespace kestrel::qt
