#include "support/fake_dde.hpp"

#include <algorithm>

namespace kestrel::test {

using platform::dde_same_name;
using platform::DdeCallback;
using platform::DdeReply;

namespace {

struct Topic {
  std::string service, topic;
  platform::DdeProvider* provider;
  bool live = true;
};

struct Link {
  std::string item;
  DdeCallback on_data;
  bool live = false;  // the server has taken the advise: changes go to it from now on
};

}  // namespace

class FakeConversation;

struct FakeDde::World {
  struct Job {
    FakeConversation* conversation;
    std::weak_ptr<bool> alive;
    std::function<void()> run;
  };
  std::vector<std::string> log;
  std::vector<std::shared_ptr<Topic>> topics;
  std::vector<FakeConversation*> conversations;
  bool deferred = false;
  std::deque<Job> jobs;

  void post(FakeConversation* c, const std::shared_ptr<bool>& alive, std::function<void()> run) {
    if (!deferred) {
      run();
      return;
    }
    jobs.push_back(Job{c, alive, std::move(run)});
  }
  void end_topic(const std::shared_ptr<Topic>& t, const std::string& reason);
};

class FakeConversation : public platform::DdeConversation {
 public:
  FakeConversation(std::shared_ptr<FakeDde::World> w, std::shared_ptr<Topic> t, std::string name)
      : w_(std::move(w)), t_(std::move(t)), name_(std::move(name)) {
    w_->conversations.push_back(this);
  }
  ~FakeConversation() override {
    *alive_ = false;
    if (open_) end("close " + name_);
  }

  void advise(const std::string& item, DdeCallback on_data) override {
    if (!open_) return fail(on_data);
    w_->log.push_back("advise " + name_ + " " + item);
    auto existing = std::find_if(links_.begin(), links_.end(),
                                 [&](const Link& l) { return dde_same_name(l.item, item); });
    if (existing != links_.end())
      existing->on_data = on_data;
    else
      links_.push_back(Link{item, on_data, false});
    post(
        [this, item] {
          std::optional<std::string> v = t_->provider->request(item);
          if (!v) {
            DdeCallback cb = take_link(item);
            if (cb) cb(DdeReply{"", "unknown item " + item});
            return;
          }
          for (Link& l : links_)
            if (dde_same_name(l.item, item)) l.live = true;
          deliver(item, *v);
        },
        {});
  }

  void unadvise(const std::string& item) override {
    if (!open_) return;
    w_->log.push_back("unadvise " + name_ + " " + item);
    take_link(item);
  }

  void request(const std::string& item, DdeCallback on_reply) override {
    if (!open_) return fail(on_reply);
    w_->log.push_back("request " + name_ + " " + item);
    post(
        [this, item, on_reply] {
          std::optional<std::string> v = t_->provider->request(item);
          if (on_reply) on_reply(v ? DdeReply{*v, ""} : DdeReply{"", "unknown item " + item});
        },
        on_reply);
  }

  void poke(const std::string& item, const std::string& value, DdeCallback on_done) override {
    if (!open_) return fail(on_done);
    w_->log.push_back("poke " + name_ + " " + item + "=" + value);
    post(
        [this, item, value, on_done] {
          bool known = t_->provider->poke(item, value);
          if (on_done) on_done(known ? DdeReply{} : DdeReply{"", "unknown item " + item});
        },
        on_done);
  }

  void close() override {
    if (open_) end("close " + name_);
  }
  bool is_open() const override { return open_; }

  // The hot link on `item` gets a new value (a job of its own when deferred).
  void deliver(const std::string& item, const std::string& value) {
    for (const Link& l : links_)
      if (dde_same_name(l.item, item)) {
        DdeCallback cb = l.on_data;
        if (cb) cb(DdeReply{value, ""});
        return;
      }
  }
  // A change the server pushes: only to a link it has taken already.
  void post_delivery(const std::string& item, const std::string& value) {
    bool live = false;
    for (const Link& l : links_)
      if (dde_same_name(l.item, item)) live = l.live;
    if (live) post([this, item, value] { deliver(item, value); }, {});
  }

  // The server ended the conversation: waiting transactions fail, then on_closed.
  void peer_gone(const std::string& reason) {
    if (!open_) return;
    gone_reason_ = reason;
    std::shared_ptr<bool> alive = alive_;
    run_own_jobs();
    if (!*alive || !open_) return;
    end("");
    if (on_closed) on_closed(reason);
  }

  const std::shared_ptr<Topic>& topic() const { return t_; }
  const std::string& name() const { return name_; }
  std::vector<std::string> link_names() const {
    std::vector<std::string> out;
    for (const Link& l : links_) out.push_back(name_ + " " + l.item);
    return out;
  }

 private:
  // A job runs the server's side only while the topic is still published;
  // otherwise the transaction fails with the reason the conversation ended.
  void post(std::function<void()> server_side, DdeCallback on_failure) {
    std::function<void()> job = [this, server_side, on_failure] {
      if (t_->live)
        server_side();
      else
        fail(on_failure);
    };
    w_->post(this, alive_, std::move(job));
  }
  void run_own_jobs() {
    std::deque<FakeDde::World::Job> mine;
    auto& jobs = w_->jobs;
    for (auto it = jobs.begin(); it != jobs.end();) {
      if (it->conversation == this) {
        mine.push_back(std::move(*it));
        it = jobs.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& j : mine) {
      if (j.alive.expired() || !*j.alive.lock()) return;
      j.run();
    }
  }
  void fail(const DdeCallback& cb) {
    if (cb) cb(DdeReply{"", gone_reason_.empty() ? "conversation closed" : gone_reason_});
  }
  DdeCallback take_link(const std::string& item) {
    auto it = std::find_if(links_.begin(), links_.end(),
                           [&](const Link& l) { return dde_same_name(l.item, item); });
    if (it == links_.end()) return {};
    DdeCallback cb = std::move(it->on_data);
    links_.erase(it);
    return cb;
  }
  void end(const std::string& log_entry) {
    open_ = false;
    links_.clear();
    if (!log_entry.empty()) w_->log.push_back(log_entry);
    auto& all = w_->conversations;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    auto& jobs = w_->jobs;
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [this](const auto& j) { return j.conversation == this; }),
               jobs.end());
  }

  std::shared_ptr<FakeDde::World> w_;
  std::shared_ptr<Topic> t_;
  std::string name_;
  std::vector<Link> links_;
  bool open_ = true;
  std::string gone_reason_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void FakeDde::World::end_topic(const std::shared_ptr<Topic>& t, const std::string& reason) {
  t->live = false;
  topics.erase(std::remove(topics.begin(), topics.end(), t), topics.end());
  std::vector<FakeConversation*> on_topic;
  for (FakeConversation* c : conversations)
    if (c->topic() == t) on_topic.push_back(c);
  for (FakeConversation* c : on_topic)
    if (std::find(conversations.begin(), conversations.end(), c) != conversations.end())
      c->peer_gone(reason);
}

namespace {

class FakePublication : public platform::DdePublication {
 public:
  FakePublication(std::shared_ptr<FakeDde::World> w, std::shared_ptr<Topic> t)
      : w_(std::move(w)), t_(std::move(t)) {}
  ~FakePublication() override {
    if (t_->live) w_->end_topic(t_, t_->service + " withdrew topic " + t_->topic);
  }
  void notify(const std::string& item, const std::string& value) override {
    if (!t_->live) return;
    std::vector<FakeConversation*> on_topic;
    for (FakeConversation* c : w_->conversations)
      if (c->topic() == t_) on_topic.push_back(c);
    for (FakeConversation* c : on_topic) {
      auto& open = w_->conversations;  // a delivery may end another conversation
      if (std::find(open.begin(), open.end(), c) != open.end()) c->post_delivery(item, value);
    }
  }

 private:
  std::shared_ptr<FakeDde::World> w_;
  std::shared_ptr<Topic> t_;
};

}  // namespace

FakeDde::FakeDde() : world_(std::make_shared<World>()) {}

FakeDde::~FakeDde() {
  for (auto& t : world_->topics) t->live = false;
}

std::unique_ptr<platform::DdeConversation> FakeDde::connect(const std::string& application,
                                                            const std::string& topic,
                                                            std::string& error) {
  std::string name = application + "|" + topic;
  world_->log.push_back("connect " + name);
  bool service_found = false;
  for (const auto& t : world_->topics) {
    if (!dde_same_name(t->service, application)) continue;
    service_found = true;
    if (dde_same_name(t->topic, topic)) return std::make_unique<FakeConversation>(world_, t, name);
  }
  error = service_found ? "unknown topic " + topic : application + " is not running";
  return nullptr;
}

std::unique_ptr<platform::DdePublication> FakeDde::serve(const std::string& service,
                                                         const std::string& topic,
                                                         platform::DdeProvider& provider,
                                                         std::string& error) {
  for (const auto& t : world_->topics)
    if (dde_same_name(t->service, service) && dde_same_name(t->topic, topic)) {
      error = service + " already serves topic " + topic;
      return nullptr;
    }
  auto t = std::make_shared<Topic>(Topic{service, topic, &provider});
  world_->topics.push_back(t);
  return std::make_unique<FakePublication>(world_, t);
}

const std::vector<std::string>& FakeDde::log() const { return world_->log; }

std::vector<std::string> FakeDde::take_log() {
  std::vector<std::string> out;
  out.swap(world_->log);
  return out;
}

std::vector<std::string> FakeDde::links() const {
  std::vector<std::string> out;
  for (FakeConversation* c : world_->conversations)
    for (auto& l : c->link_names()) out.push_back(l);
  return out;
}

void FakeDde::vanish(const std::string& service) {
  std::vector<std::shared_ptr<Topic>> leaving;
  for (const auto& t : world_->topics)
    if (dde_same_name(t->service, service)) leaving.push_back(t);
  for (const auto& t : leaving) world_->end_topic(t, service + " has gone away");
}

void FakeDde::set_deferred(bool deferred) { world_->deferred = deferred; }

void FakeDde::run_pending() {
  while (!world_->jobs.empty()) {
    World::Job j = std::move(world_->jobs.front());
    world_->jobs.pop_front();
    if (auto alive = j.alive.lock(); alive && *alive) j.run();
  }
}

}  // namespace kestrel::test
