// The platform services the core needs, as this desktop provides them: Qt's
// dialogs, the local clock and number format, the environment, and starting
// other programs.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>

class QWidget;

#include "platform/services.hpp"

namespace kestrel::qt {

class QtPrompts : public platform::Prompts {
 public:
  // `file_dir` is where the open-file dialog starts (the data directory).
  explicit QtPrompts(QString file_dir = {}) : file_dir_(std::move(file_dir)) {}

  std::string input_box(const std::string& prompt, const std::string& title,
                        const std::string& preset) override;
  void message_box(const std::string& text, const std::string& title) override;
  void message_box_opening(const std::string& text, const std::string& title,
                           const std::string& file) override;
  std::string open_file(const std::string& title, const std::string& preset) override;
  void beep() override;
  void do_events() override;

  // Run before a dialog opens and before pending events are let through, so the
  // windows show what the model holds (the main program syncs every view here).
  std::function<void()> before_events;
  // The window a box belongs to when no window of the program is active: it
  // opens centred over it.
  std::function<QWidget*()> main_window;

  // The program is ending: an open dialog is closed as if cancelled, and later
  // ones are not shown (each answers as cancelled).
  void end();

 private:
  QWidget* dialog_parent() const;
  QString file_dir_;
  bool ended_ = false;
};

// The prompts of a run without windows (--headless): nobody is there to answer,
// so each box is a line on standard error and takes the answer it would
// default to: OK for a message box, the offered text for an input box, the
// offered name in `file_dir` for a file dialog (nothing when none is offered).
class StderrPrompts : public platform::Prompts {
 public:
  explicit StderrPrompts(QString file_dir = {}) : file_dir_(std::move(file_dir)) {}

  std::string input_box(const std::string& prompt, const std::string& title,
                        const std::string& preset) override;
  void message_box(const std::string& text, const std::string& title) override;
  void message_box_opening(const std::string& text, const std::string& title,
                           const std::string& file) override;
  std::string open_file(const std::string& title, const std::string& preset) override;
  void beep() override {}
  void do_events() override;

 private:
  QString file_dir_;
};

class QtClock : public platform::Clock {
 public:
  QtClock();
  platform::LocalTime now() const override;
  double monotonic_seconds() const override;
  // The decimal separator of the number format the user's environment chooses
  // (LC_NUMERIC, LC_ALL, LANG), whatever the program itself formats with.
  char decimal_separator() const override;

 private:
  QElapsedTimer since_start_;
};

class QtEnvironment : public platform::Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
  std::string readme_file() const override;
};

// Starts a program as its own process. The command line is split into the
// program and its arguments and run directly, never through a shell, so nothing
// in it is interpreted as shell syntax. The window-state code has no meaning to
// this desktop's window managers and is not passed on.
class QtProcessStarter : public platform::ProcessStarter {
 public:
  std::string start(const std::string& command_line, int window_state) override;
};

}  // namespace kestrel::qt
