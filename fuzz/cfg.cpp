// ft736.cfg as the operator may have edited it: read at start-up, then saved
// and read again. Whatever was read must come back from its own save unchanged,
// so a save never loses or shifts a setting.
#include "fuzz_rig.hpp"
#include "storage/config.hpp"

using namespace kestrel;

namespace {

std::string load_and_save(const std::string& file) {
  fuzz::FuzzRig& r = fuzz::rig();
  r.write(storage::config_file_name, file);
  storage::load_configuration(r.k);
  r.check_frames();
  if (!storage::save_configuration(r.k).ok) fuzz::finding("the configuration could not be saved");
  return r.read(storage::config_file_name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string saved = load_and_save(fuzz::text_of(data, size));
  const std::string again = load_and_save(saved);
  if (again != saved)
    fuzz::finding("a saved configuration does not read back as it was saved:\n" + saved +
                  "\nsaved again:\n" + again);
  return 0;
}
