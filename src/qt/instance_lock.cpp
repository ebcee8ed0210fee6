#include "qt/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>

namespace kestrel::qt {

namespace {

// Empty when the variable is unset or does not name a directory; the constructor then uses its
// fallback.
QString runtime_dir() {
  const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !dir.isEmpty() && QFileInfo(dir).isDir() ? dir : QString();
}

// The path itself once links and dots are resolved; a device not plugged in
// has no canonical path yet and stands for itself.
QString canonical(const QString& path) {
  const QFileInfo info(path);
  // A /dev/serial/by-id link to /dev/ttyUSB0 resolves to /dev/ttyUSB0, so both names lead to the
  // same lock.
  const QString resolved = info.canonicalFilePath();
  return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

// A path has slashes and any length, so its hash stands for it: 16 hex digits, 64 bits of the
// SHA-256. Changing this scheme would stop old and new programs from seeing each other's locks.
QString lock_name(const QString& kind, const QString& canonical_path) {
  const QByteArray hash =
      QCryptographicHash::hash(canonical_path.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral(".kestrel-%1-%2.lock").arg(kind, QString::fromLatin1(hash.left(16)));
}

// Opened without following a link and without blocking on a pipe, and used only
// when it is a plain file of this account's: in a directory others can write,
// a file planted there must not get this program's writes.
int open_lock_file(const QString& path, std::string& why) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    why = "it is not a plain file of this account's";
    ::close(fd);
    return -1;
  }
  return fd;
}

// The owner's record, in QLockFile's layout: pid, application name, host
// name, a line each. Written over the old record in place: the file keeps
// its one block, and nothing is freed on the disk.
void write_owner(int fd) {
  const QByteArray record = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
  if (::pwrite(fd, record.constData(), static_cast<size_t>(record.size()), 0) != record.size())
    return;
  [[maybe_unused]] const int cut = ::ftruncate(fd, record.size());
}

// The pid on the record's first line; 0 when there is none.
qint64 owner_pid(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  bool ok = false;
  const qint64 pid = QByteArray(text, static_cast<int>(got)).split('\n').first().toLongLong(&ok);
  return ok && pid > 0 ? pid : 0;
}

}  // namespace

InstanceLocks::InstanceLocks(QString fallback_dir) : dir_(runtime_dir()) {
  // QLockFile makes no directories, so the fallback must exist before the first lock is taken.
  if (dir_.isEmpty()) dir_ = std::move(fallback_dir);
}

HeldLock::~HeldLock() { ::close(fd_); }

InstanceLocks::Result InstanceLocks::take_data_dir(const QString& dir) {
  const QString path = canonical(dir);
  Result r = take(QStringLiteral("data"), path, QStringLiteral("the data directory ") + path);
  if (r.held) held_.push_back(std::move(r.held));
  r.held.reset();
  return r;
}

InstanceLocks::Result InstanceLocks::take_device(const QString& device) {
  const QString path = canonical(device);
  if (std::shared_ptr<HeldLock> ours = devices_[path].lock()) return {Outcome::Taken, {}, ours};
  Result r = take(QStringLiteral("device"), path, QStringLiteral("the serial device ") + path);
  if (r.held) devices_[path] = r.held;
  return r;
}

// A lock is held while its owner runs, never judged by its age: KESTREL runs
// for days.
InstanceLocks::Result InstanceLocks::take(const QString& kind, const QString& canonical_path,
                                          const QString& what) {
  std::string why;
  const int fd = open_lock_file(QDir(dir_).filePath(lock_name(kind, canonical_path)), why);
  if (fd < 0)
    return {Outcome::NotLockable,
            (QStringLiteral("cannot make a lock file in ") + dir_ + QStringLiteral(" for ") + what +
             QStringLiteral(" (") + QString::fromStdString(why) +
             QStringLiteral("); a second KESTREL on it would not be noticed"))
                .toStdString(),
            {}};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    write_owner(fd);
    return {Outcome::Taken, {}, std::make_shared<HeldLock>(fd)};
  }
  const qint64 pid = owner_pid(fd);
  ::close(fd);
  const QString owner = pid > 0 ? QStringLiteral(" (pid %1)").arg(pid) : QString();
  return {Outcome::HeldByAnother,
          (QStringLiteral("KESTREL is already running on ") + what + owner +
           QStringLiteral("; only one may use it at a time."))
              .toStdString(),
          {}};
}

}  // namespace kestrel::qt
