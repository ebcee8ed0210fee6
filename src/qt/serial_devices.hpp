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

 private:
  QString file_;
};

// The device to open: the --device path, else the saved one; empty when
// neither is given and the port number decides.
std::string chosen_device(const std::string& option, const platform::SerialDevices& devices);

}  // namespace kestrel::qt
