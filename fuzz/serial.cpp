// What the radio (or a line with noise on it) sends back: arbitrary byte blocks
// through the serial receive notification, with AQS, the S-meter log, the graph
// and the discriminator AFC all listening. The first byte chooses which are on;
// each block after it is a length byte and that many bytes.
#include "features/smeter_graph.hpp"
#include "features/smeter_log.hpp"
#include "fuzz_rig.hpp"
#include "radio/smeter.hpp"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::FuzzRig& r = fuzz::rig();
  auto& st = r.k.st;
  const std::uint8_t on = data[0];
  st.aqs_on = (on & 1) ? "ON" : "OFF";
  if (on & 2)
    r.k.frm_diagnostic.show();
  else
    r.k.frm_diagnostic.hide();
  if (on & 4) {
    r.prompts.file_answers = {features::log_file_preset};
    features::logging_start(r.k);
  }
  if (on & 8) features::graph_start(r.k);
  if (on & 16) {
    st.full_duplex = "ON";
    st.afc_disc = 1;
    st.afc_active = 1;
  }
  std::size_t at = 1;
  while (at < size) {
    const std::size_t n = std::min<std::size_t>(data[at], size - at - 1);
    r.serial.receive(platform::Bytes(data + at + 1, data + at + 1 + n));
    // A block too short to raise the notification waits; the timer's next
    // read takes it with whatever follows.
    if (r.serial.bytes_waiting() > 0 && (on & 32)) radio::handle_reply(r.k);
    at += 1 + n;
  }
  radio::handle_reply(r.k);
  r.check_frames();
  features::logging_stop(r.k);
  features::graph_stop(r.k);
  return 0;
}
