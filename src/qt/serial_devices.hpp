// The serial device as this desktop keeps it: a path saved in the user's own
// settings ($XDG_CONFIG_HOME/kestrel/kestrel.conf, ~/.config by default), and
// the serial devices present to choose from.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace kestrel::qt {

class QtSerialDevices : public platform::SerialDevices {
 public:
  // `settings_file`: where the path is kept; empty for kestrel.conf in the
  // user's configuration directory.
  explicit QtSerialDevices(QString settings_file = {});
  std::string saved() const override;
  std::string save(const std::string& path) override;
  std::vector<std::string> present() const override;
  std::string where() const override { return settings_file().toStdString(); }

  // The file the path is kept in.
  QString settings_file() const;
  // Why the file cannot be used (a named pipe, a directory, a device, larger
  // than a data file may be, unreadable), naming it; empty when it can, or is
  // not there. Settings are read only from a file that passes, so that nothing
  // under its name can hold start-up up: an unusable one saves no device.
  std::string refusal() const;

 private:
  QString file_;
};

// The device to open: the --device path, else the saved one; empty when
// neither is given and the port number decides.
std::string chosen_device(const std::string& option, const platform::SerialDevices& devices);

}  // namespace kestrel::qt
