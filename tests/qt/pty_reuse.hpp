// A stranger's pseudo-terminal that gets the number of one that went away.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qt/event_wait.hpp"
#include "support/pty.hpp"

namespace kestrel::test {

// A new pseudo-terminal at `path` (/dev/pts/N) as soon as that number is free
// again, as a terminal window opened just then would get it; nothing after ms.
// The kernel hands out the lowest free number, so terminals below it are held
// meanwhile and ones above it given back.
inline std::optional<Pty> pty_at(const std::string& path, int ms) {
  const int wanted = pty_number(path);
  std::vector<Pty> below;
  std::optional<Pty> found;
  run_events_until(
      [&] {
        Pty pty;
        if (pty.path() == path)
          found.emplace(std::move(pty));
        else if (pty.number() >= 0 && pty.number() < wanted)
          below.push_back(std::move(pty));
        return found.has_value();
      },
      ms);
  return found;
}

}  // namespace kestrel::test
