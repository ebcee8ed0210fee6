// The data files as the features read them: a file that stands under its name
// but cannot be used says why, in the same words for every file; and at start
// the operator hears who else can write the data directory.
#pragma once

#include <optional>
#include <string>

#include "app/kestrel.hpp"

namespace kestrel::app {

// The data file `name` whole, or nothing. Nothing there is said by nobody (an
// optional file is simply absent); a file that is there but refused ("name
// cannot be used: why") is told to the operator once, and again only when the
// reason changes or after the file has been read.
std::optional<std::string> read_data_file(Kestrel& k, const std::string& name);

// At start: the data directory, and the files in it, that users other than
// this one (and root) can write.
void tell_who_can_write_the_data(Kestrel& k);

}  // namespace kestrel::app
