#include "qt/instance_lock.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace kestrel::qt {

namespace {

QString runtime_dir() {
  const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !dir.isEmpty() && QFileInfo(dir).isDir() ? dir : QString();
}

// The path itself once links and dots are resolved; a device not plugged in
// has no canonical path yet and stands for itself.
QString canonical(const QString& path) {
  const QFileInfo info(path);
  const QString resolved = info.canonicalFilePath();
  return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

QString lock_name(const QString& kind, const QString& canonical_path) {
  const QByteArray hash =
      QCryptographicHash::hash(canonical_path.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral(".kestrel-%1-%2.lock").arg(kind, QString::fromLatin1(hash.left(16)));
}

}  // namespace

InstanceLocks::InstanceLocks(QString fallback_dir) : dir_(runtime_dir()) {
  if (dir_.isEmpty()) dir_ = std::move(fallback_dir);
}

InstanceLocks::Result InstanceLocks::take_data_dir(const QString& dir) {
  const QString path = canonical(dir);
  Result r = take(QStringLiteral("data"), path, QStringLiteral("the data directory ") + path);
  if (r.held) held_.push_back(std::move(r.held));
  r.held.reset();
  return r;
}

InstanceLocks::Result InstanceLocks::take_device(const QString& device) {
  const QString path = canonical(device);
  if (std::shared_ptr<QLockFile> ours = devices_[path].lock()) return {Outcome::Taken, {}, ours};
  Result r = take(QStringLiteral("device"), path, QStringLiteral("the serial device ") + path);
  if (r.held) devices_[path] = r.held;
  return r;
}

InstanceLocks::Result InstanceLocks::take(const QString& kind, const QString& canonical_path,
                                          const QString& what) {
  auto lock = std::make_shared<QLockFile>(QDir(dir_).filePath(lock_name(kind, canonical_path)));
  // A lock is old only when its owner is gone, never by its age: KESTREL runs
  // for days.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return {Outcome::Taken, {}, std::move(lock)};
  if (lock->error() == QLockFile::LockFailedError) {
    qint64 pid = 0;
    QString host, app;
    const QString owner = lock->getLockInfo(&pid, &host, &app) && pid > 0
                              ? QStringLiteral(" (pid %1)").arg(pid)
                              : QString();
    return {Outcome::HeldByAnother,
            (QStringLiteral("KESTREL is already running on ") + what + owner +
             QStringLiteral("; only one may use it at a time."))
                .toStdString(),
            {}};
  }
  return {Outcome::NotLockable,
          (QStringLiteral("cannot make a lock file in ") + dir_ + QStringLiteral(" for ") + what +
           QStringLiteral("; a second KESTREL on it would not be noticed"))
              .toStdString(),
          {}};
}

}  // namespace kestrel::qt
