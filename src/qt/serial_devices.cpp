#include "qt/serial_devices.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "platform/file_checks.hpp"

namespace kestrel::qt {

namespace {

constexpr auto device_key = "serial/device";

// The names udev gives an adapter by its maker, model and serial number: they
// stay the same whichever ttyUSBn the kernel hands out this time.
constexpr auto by_id_dir = "/dev/serial/by-id";

std::vector<std::string> stable_names() {
  std::vector<std::string> names;
  // QDir::System is needed because the links lead to device nodes, which are not regular files. A
  // missing directory gives an empty list.
  const QFileInfoList links =
      QDir(QString::fromLatin1(by_id_dir)).entryInfoList(QDir::System | QDir::Files, QDir::Name);
  // The link's own path is kept, not its target, which can change.
  for (const QFileInfo& link : links) names.push_back(link.absoluteFilePath().toStdString());
  return names;
}

std::vector<std::string> ports_present() {
  std::vector<std::string> names;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
    names.push_back(port.systemLocation().toStdString());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

QtSerialDevices::QtSerialDevices(QString settings_file) : file_(std::move(settings_file)) {
  if (file_.isEmpty())
    file_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/kestrel/kestrel.conf");
}

QString QtSerialDevices::settings_file() const { return file_; }

std::string QtSerialDevices::refusal() const { return platform::read_refusal(file_.toStdString()); }

std::string QtSerialDevices::saved() const {
  if (!refusal().empty()) return {};
  const QSettings settings(file_, QSettings::IniFormat);
  return settings.value(QString::fromLatin1(device_key)).toString().trimmed().toStdString();
}

std::string QtSerialDevices::save(const std::string& path) {
  // QSettings reads the file before it writes it.
  if (const std::string why = refusal(); !why.empty()) return "cannot save the device: " + why;
  QSettings settings(file_, QSettings::IniFormat);
  const QString key = QString::fromLatin1(device_key);
  // Nothing to change leaves the file alone (or not made at all).
  if (settings.value(key).toString().toStdString() == path) return {};
  if (path.empty() && !settings.contains(key)) return {};
  if (path.empty())
    settings.remove(key);
  else
    settings.setValue(key, QString::fromStdString(path));
  settings.sync();
  switch (settings.status()) {
    case QSettings::NoError:
      return {};
    case QSettings::AccessError:
      return "cannot write " + file_.toStdString();
    case QSettings::FormatError:
      return file_.toStdString() + " is not a settings file";
  }
  return "cannot write " + file_.toStdString();
}

std::vector<std::string> QtSerialDevices::present() const {
  std::vector<std::string> names = stable_names();
  // Compared as text, so one adapter can be listed twice: by its by-id link, then as /dev/ttyUSB0.
  for (std::string& port : ports_present())
    if (std::find(names.begin(), names.end(), port) == names.end()) names.push_back(port);
  return names;
}

std::string chosen_device(const std::string& option, const platform::SerialDevices& devices) {
  return option.empty() ? devices.saved() : option;
}

}  // namespace kestrel::qt
