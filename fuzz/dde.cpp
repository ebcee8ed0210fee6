// The DDE server's line protocol as any program of the user speaks it: each
// input is everything one client writes on its connection before it stops
// writing, read by the server's own conversation in the pieces the local
// transport hands over. The server serves frm_diagnostic as KESTREL|Info, as the
// program does, so every request, advise and poke it accepts runs the program's
// own code. Whatever the input, the server answers only in lines the protocol
// allows.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_rig.hpp"
#include "links/dde_info.hpp"
#include "platform/dde_server_conversation.hpp"
#include "platform/dde_wire.hpp"

using namespace kestrel;

namespace {

// The service with the one conversation of the input on it.
class ConversationServer : public platform::DdeServer {
 public:
  std::unique_ptr<platform::DdePublication> serve(const std::string&, const std::string& topic,
                                                  platform::DdeProvider& provider,
                                                  std::string&) override {
    topics[platform::dde_folded(topic)] = &provider;
    return std::make_unique<Publication>(*this, platform::dde_folded(topic));
  }

  platform::DdeTopics topics;
  platform::DdeServerConversation* current = nullptr;

 private:
  class Publication : public platform::DdePublication {
   public:
    Publication(ConversationServer& server, std::string topic)
        : server_(server), topic_(std::move(topic)) {}
    void notify(const std::string& item, const std::string& value) override {
      if (server_.current && server_.current->is_on(topic_)) server_.current->notify(item, value);
    }

   private:
    ConversationServer& server_;
    std::string topic_;
  };
};

struct Served {
  Served() {
    std::string error;
    info = links::serve_info(server, fuzz::rig().k.frm_diagnostic, error).release();
    if (!info) fuzz::finding("KESTREL|Info cannot be served: " + error);
  }
  // Each transaction as one event of the program: its hot links are brought up
  // to date when it ends, as the program's dispatcher does.
  void deliver(const std::function<void()>& call) const {
    call();
    info->items.push_changes();
  }

  ConversationServer server;
  links::InfoServer* info = nullptr;
};

// Every line the server sends has three well-formed fields and fits the limit.
void check_answer(const std::string& out) {
  for (std::size_t from = 0; from < out.size();) {
    const std::size_t lf = out.find('\n', from);
    if (lf == std::string::npos) fuzz::finding("an answer without its line feed: " + out);
    if (lf + 1 - from > platform::dde_wire::max_line) fuzz::finding("an answer too long");
    const std::string_view line = std::string_view(out).substr(from, lf - from);
    std::optional<std::vector<std::string>> fields = platform::dde_wire::split(line);
    if (!fields || fields->size() != 3) fuzz::finding("a malformed answer: " + std::string(line));
    from = lf + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Served* s = new Served;  // never destroyed: the run ends by exit
  fuzz::FuzzRig& r = fuzz::rig();
  const std::string input = fuzz::text_of(data, size);
  platform::DdeServerConversation talk(s->server.topics,
                                       [](const std::function<void()>& call) { s->deliver(call); });
  s->server.current = &talk;
  // As the transport reads a socket: more bytes only while no complete line is
  // held, and no more than the conversation takes. Once the client has stopped
  // writing, its complete lines are carried out and a half line dies with it.
  std::size_t at = 0;
  while (talk.ready()) {
    if (!talk.has_line() && at < input.size()) {
      const std::size_t n = std::min(talk.room(), input.size() - at);
      talk.received(std::string_view(input).substr(at, n));
      at += n;
    }
    const bool carried_out = talk.next();
    check_answer(talk.take_output());
    if (!carried_out && (at == input.size() || !talk.ready())) break;
  }
  s->server.current = nullptr;
  r.check_frames();
  return 0;
}
