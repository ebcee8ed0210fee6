// Where the data files live, and the first start that makes that place.
#pragma once

#include <QString>
#include <string>

namespace kestrel::qt {

// The data directory: `option` (--data-dir), else `env_value` ($KESTREL_DATA),
// else kestrel/ in the user's XDG data directory (~/.local/share/kestrel). A
// relative name is taken from the current directory, so "--data-dir ." is the
// directory KESTREL was started in.
QString choose_data_dir(const std::string& option, const QString& env_value);

// The example data files that come with this kestrel: the installed
// share/kestrel/examples next to the binary's bin/, or, for a binary still in
// its build tree, the source tree's examples/. Empty when there are none.
QString examples_dir();

// The README that comes with this kestrel, found as the examples are: the
// installed share/doc/kestrel/README.md, or the source tree's. Empty when there is none.
QString readme_file();

struct Seeding {
  bool made = false;   // the directory was missing and has been made
  int copied = 0;      // example files copied into it
  std::string error;   // why it could not be made or filled (nothing else is said)
};

// A missing data directory is made and filled with a copy of every file of
// `examples` (which may be empty: the directory is made all the same); an
// existing one is left exactly as it is.
Seeding seed_data_dir(const QString& dir, const QString& examples);

// The one line that tells the user what the first start did.
std::string seeding_message(const QString& dir, const QString& examples, const Seeding& s);

}  // namespace kestrel::qt
