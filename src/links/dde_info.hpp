// The program's own DDE server: the text boxes and labels of one window
// published by control name. frm_diagnostic is served so, as topic "Info" of
// the service "KESTREL", for the programs that drive or watch this one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dde.hpp"
#include "ui/diagnostic_window.hpp"

namespace kestrel::links {

class WindowItems : public platform::DdeProvider {
 public:
  explicit WindowItems(ui::Window& window);

  // The text of the text box or label of that name ("txt_cmd(1)" for a member
  // of a control array); other controls are no items.
  std::optional<std::string> request(const std::string& item) override;
  // Sets the text and runs the control's change event, also when the text was
  // already the same (each poke is a command of its own).
  bool poke(const std::string& item, const std::string& value) override;
  void when_settled(std::function<void()> done) override;

  // Sends every item whose text moved since the last push to its hot links. Run
  // after each event: what one event changes several times goes out once, as it
  // ended.
  void push_changes();

  platform::DdePublication* publication = nullptr;
  // Where the frames queued so far end, and a call for once a mark has left
  // (the CAT link's); unset, a poke is answered at once.
  std::function<std::uint64_t()> frames_mark;
  std::function<void(std::uint64_t, std::function<void()>)> after_frames;

 private:
  struct Item {
    ui::Control* control;
    std::uint64_t seen;
    std::string pushed;
  };
  Item* find(const std::string& name);
  std::vector<Item> items_;
  std::uint64_t poke_frames_ = 0;  // the last poke's last frame; 0: it sent none
};

struct InfoServer {
  explicit InfoServer(ui::Window& w) : items(w) {}
  WindowItems items;
  std::unique_ptr<platform::DdePublication> publication;
};

// Serves frm_diagnostic. Null, with the reason in `error`, when the name cannot
// be taken (another KESTREL runs, or the socket place is not ours).
std::unique_ptr<InfoServer> serve_info(platform::DdeServer& server, ui::DiagnosticWindow& window,
                                       std::string& error);

}  // namespace kestrel::links
