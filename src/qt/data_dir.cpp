#include "qt/data_dir.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrel::qt {

// An environment variable that is set but empty counts as not set.
QString choose_data_dir(const std::string& option, const QString& env_value) {
  QString chosen;
  if (!option.empty())
    chosen = QString::fromStdString(option);
  else if (!env_value.isEmpty())
    chosen = env_value;
  else
    // The generic location, not Qt's per-application one: the directory is
    // "kestrel", whatever the application name says on the window titles.
    chosen = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
             QStringLiteral("/kestrel");
  // Started in /home/op, "." gives /home/op and "../data" gives /home/data. The directory need not
  // exist yet.
  return QDir::cleanPath(QDir(chosen).absolutePath());
}

// Needs the application object to exist, since Qt works out the binary's directory from it.
QString examples_dir() {
  const QString bin = QCoreApplication::applicationDirPath();
#ifdef KESTREL_BUILD_TREE
  if (QDir(bin) == QDir(QStringLiteral(KESTREL_BUILD_TREE)) &&
      QDir(QStringLiteral(KESTREL_SOURCE_EXAMPLES)).exists())
    return QStringLiteral(KESTREL_SOURCE_EXAMPLES);
#endif
  // A binary in /usr/local/bin looks in /usr/local/share/kestrel/examples.
  const QString installed = QDir::cleanPath(bin + QStringLiteral("/../share/kestrel/examples"));
  if (QDir(installed).exists()) return installed;
  return {};
}

QString readme_file() {
  const QString bin = QCoreApplication::applicationDirPath();
#ifdef KESTREL_BUILD_TREE
  if (QDir(bin) == QDir(QStringLiteral(KESTREL_BUILD_TREE)) &&
      QFileInfo::exists(QStringLiteral(KESTREL_SOURCE_README)))
    return QStringLiteral(KESTREL_SOURCE_README);
#endif
  const QString installed =
      QDir::cleanPath(bin + QStringLiteral("/../share/doc/kestrel/README.md"));
  if (QFileInfo::exists(installed)) return installed;
  return {};
}

Seeding seed_data_dir(const QString& dir, const QString& examples) {
  Seeding s;
  // Even an empty directory counts as existing, so it gets no examples, and made stays false.
  if (QFileInfo::exists(dir)) return s;
  if (!QDir().mkpath(dir)) {
    s.error = "cannot make " + dir.toStdString();
    return s;
  }
  // Set before the copying, so a failed copy leaves both made and error filled in.
  s.made = true;
  if (examples.isEmpty()) return s;
  const QDir from(examples);
  for (const QString& name : from.entryList(QDir::Files, QDir::Name)) {
    // QFile::copy never overwrites; an existing target is a failure. The first failure ends the
    // copying, with copied telling how many files went before it.
    if (!QFile::copy(from.filePath(name), dir + QLatin1Char('/') + name)) {
      s.error = "cannot copy " + from.filePath(name).toStdString() + " into " + dir.toStdString();
      return s;
    }
    // An installed example is read-only; the user's copy is theirs to edit and save.
    QFile(dir + QLatin1Char('/') + name)
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                        QFile::ReadOther);
    ++s.copied;
  }
  return s;
}

std::string seeding_message(const QString& dir, const QString& examples, const Seeding& s) {
  if (!s.error.empty()) return "The data directory could not be set up: " + s.error;
  if (!s.made) return {};
  if (s.copied == 0)
    return "First start: made the data directory " + dir.toStdString() +
           " (no example data files were found to copy into it)";
  return "First start: made the data directory " + dir.toStdString() + " with the " +
         std::to_string(s.copied) + " example data files of " + examples.toStdString() +
         "; edit ft736.cfg there for your station, or use Setup and save";
}

}  // namespace kestrel::qt
