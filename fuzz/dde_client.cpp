// What a tracking program's DDE server sends back to KESTREL: replies and hot-link
// values, as a byte stream read by the client's own stream reader and handed
// on to the program's WinOrbit or WiSP link code.
//
// The input's first byte picks the link (bit 0 clear: WinOrbit at level 2, set:
// WiSP control) and the size of the pieces the stream arrives in (the other
// bits, plus one); the rest is the server's stream. WinOrbit's items are
// advised when the link opens; for WiSP the polling timer asks once for each
// line feed a piece brings, so a stream of values finds a request waiting.
#include <memory>

#include "fuzz_rig.hpp"
#include "links/winorbit.hpp"
#include "links/wisp.hpp"
#include "platform/dde_client_stream.hpp"

using namespace kestrel;

namespace {

using platform::DdeCallback;
using platform::DdeClientStream;
using platform::DdeReply;

class StreamConversation;

// Connects every conversation to the input; the newest one gets the stream.
class StreamDde : public platform::DdeClient {
 public:
  std::unique_ptr<platform::DdeConversation> connect(const std::string& application,
                                                     const std::string& topic,
                                                     std::string& error) override;
  StreamConversation* current = nullptr;
};

// A conversation whose server is the input: what the program asks goes out as
// lines that go nowhere, and what the input holds comes back, read as the
// local transport reads a socket.
class StreamConversation : public platform::DdeConversation {
 public:
  StreamConversation(StreamDde& dde, const std::string& application, const std::string& topic)
      : dde_(dde), stream_(application) {
    dde_.current = this;
    stream_.start(Kind::Connect, topic, "", {});
  }
  ~StreamConversation() override {
    *alive_ = false;
    if (dde_.current == this) dde_.current = nullptr;
  }

  void advise(const std::string& item, DdeCallback on_data) override {
    if (open_) stream_.start(Kind::Advise, item, "", std::move(on_data));
  }
  void unadvise(const std::string& item) override {
    if (open_) stream_.start(Kind::Unadvise, item, "", {});
  }
  void request(const std::string& item, DdeCallback on_reply) override {
    if (open_) stream_.start(Kind::Request, item, "", std::move(on_reply));
  }
  void poke(const std::string& item, const std::string& value, DdeCallback on_done) override {
    if (open_) stream_.start(Kind::Poke, item, value, std::move(on_done));
  }
  void close() override {
    open_ = false;
    stream_.abandon();
  }
  bool is_open() const override { return open_; }

  // Each step read runs in the program, which may end this conversation.
  void receive(std::string_view bytes) {
    std::shared_ptr<bool> alive = alive_;
    stream_.received(bytes);
    while (open_) {
      std::optional<DdeClientStream::Step> step = stream_.next();
      if (!step) return;
      if (!step->broken.empty()) return lose(step->broken);
      if (step->callback) step->callback(step->reply);
      if (!*alive) return;
    }
  }

 private:
  using Kind = DdeClientStream::Kind;

  void lose(const std::string& reason) {
    open_ = false;
    std::shared_ptr<bool> alive = alive_;
    for (const DdeCallback& waiting : stream_.abandon()) {
      waiting(DdeReply{"", reason});
      if (!*alive) return;
    }
    if (auto closed = on_closed) closed(reason);
  }

  StreamDde& dde_;
  DdeClientStream stream_;
  bool open_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<platform::DdeConversation> StreamDde::connect(const std::string& application,
                                                              const std::string& topic,
                                                              std::string&) {
  return std::make_unique<StreamConversation>(*this, application, topic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static StreamDde* dde = new StreamDde;
  fuzz::FuzzRig& r = fuzz::rig();
  r.k.dde = dde;
  const bool wisp = (data[0] & 1) != 0;
  const std::size_t piece = (data[0] >> 1) + 1u;
  const std::string stream = fuzz::text_of(data + 1, size - 1);

  if (wisp)
    links::wisp_start(r.k);
  else
    links::winorbit_level2_toggle(r.k);
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    const std::string_view bytes = std::string_view(stream).substr(at, piece);
    if (wisp)
      for (char c : bytes)
        if (c == '\n') r.k.frm_diagnostic.timer_wisp.tick();
    if (dde->current) dde->current->receive(bytes);
  }
  if (wisp)
    links::wisp_stop(r.k);
  else
    links::winorbit_stop(r.k);
  if (dde->current) fuzz::finding("a conversation outlived its link");
  r.check_frames();
  return 0;
}
