// One KESTREL per data directory and per serial device: two on one data
// directory would overwrite each other's files and fight over the DDE service
// name, two on one radio would interleave their frames. Each lock is the
// kernel's exclusive flock() on a file in $XDG_RUNTIME_DIR, else in the data
// directory, named after the canonical path it stands for. The file holds its
// owner's pid (in the layout QLockFile writes, which earlier releases used, so
// that they and this one keep out of each other's way) and stays where it is:
// the kernel lets go of the lock when its owner ends, however it ends, so the
// end of the program has nothing to remove. Removing a file is a write the
// disk may hold up for a long while when other programs keep it busy.
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrel::qt {

// A lock taken: the kernel's lock on an open lock file, let go when this goes.
class HeldLock {
 public:
  explicit HeldLock(int fd) : fd_(fd) {}
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

class InstanceLocks {
 public:
  // `fallback_dir`: where the locks go when there is no runtime directory.
  explicit InstanceLocks(QString fallback_dir);

  enum class Outcome { Taken, HeldByAnother, NotLockable };
  struct Result {
    Outcome outcome = Outcome::Taken;
    std::string message;  // for HeldByAnother and NotLockable
    // A device's lock, held while this lives (empty for a data directory, held
    // by this object, and when no lock could be taken).
    std::shared_ptr<HeldLock> held;
  };
  // Takes the lock of the data directory `dir`, held until this object goes.
  Result take_data_dir(const QString& dir);
  // Takes the lock of the serial device `device` (a /dev/serial/by-id name
  // stands for the device it points to), held as long as the result's `held`
  // or a copy of it: the line in use keeps it, and lets it go with the device.
  // A device this program holds already is its own: the same lock again.
  Result take_device(const QString& device);

  // The directory the lock files are in.
  QString lock_dir() const { return dir_; }

 private:
  Result take(const QString& kind, const QString& canonical, const QString& what);

  QString dir_;
  std::vector<std::shared_ptr<HeldLock>> held_;         // the data directories'
  std::map<QString, std::weak_ptr<HeldLock>> devices_;  // by canonical path
};

}  // namespace kestrel::qt
