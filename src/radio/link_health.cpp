#include "radio/link_health.hpp"

#include "app/messages.hpp"
#include "radio/ft736.hpp"

namespace kestrel::radio {

namespace {

using State = LinkState;

bool checking(State s) { return s != State::unchecked && s != State::port_gone; }

bool in_trouble(State s) { return s == State::no_reply || s == State::not_understood; }

void show_health(app::Kestrel& k) {
  if (k.hooks.show_link_health) k.hooks.show_link_health();
}

// What the operator is told when the line turns from `was` to `now`; empty when
// there is nothing to tell (the port's own handlers say it went and came back).
std::string notice(const app::Kestrel& k, State was, State now) {
  const std::string device = k.svc.serial.device();
  switch (now) {
    case State::no_reply:
      return "no reply from the radio on " + device + ": is it on, and is the cable in?";
    case State::not_understood:
      return "the radio's replies on " + device + " are not understood: check the baud rate (" +
             std::to_string(ft736::baud_rate) + ") and the cable";
    case State::answering:
      return in_trouble(was) ? "the radio on " + device + " answers again" : "";
    case State::unchecked:
      return was == State::port_gone ? ""
                                     : "S-meter polling is off: whether the radio on " + device +
                                           " answers cannot be checked";
    case State::waiting:
    case State::port_gone:
      return {};
  }
  return {};
}

void become(app::Kestrel& k, State now) {
  auto& health = k.link_health;
  if (health.state == now) return;
  const State was = health.state;
  health.state = now;
  show_health(k);
  if (const std::string said = notice(k, was, now); !said.empty()) app::tell_operator(k, said);
}

void start_counting(app::Kestrel& k) {
  k.link_health.rounds_unanswered = 0;
  k.link_health.garbled = false;
}

}  // namespace

void link_polled(app::Kestrel& k) {
  auto& health = k.link_health;
  // Queries to a port that is not open go nowhere: that silence is the port's.
  if (!k.svc.serial.is_open() || !checking(health.state)) return;
  if (health.rounds_unanswered >= silent_rounds) {
    // Bytes still waiting to make a reply count as bytes not understood.
    const bool garbled = health.garbled || !k.cat.received.empty();
    become(k, garbled ? State::not_understood : State::no_reply);
  }
  ++health.rounds_unanswered;
}

void link_answered(app::Kestrel& k) {
  start_counting(k);
  if (checking(k.link_health.state)) become(k, State::answering);
}

void link_garbled(app::Kestrel& k) { k.link_health.garbled = true; }

// The window shows the port too, so it is shown afresh whether or not the
// health has changed with it.
void link_port_gone(app::Kestrel& k) {
  start_counting(k);
  become(k, State::port_gone);
  show_health(k);
}

void link_port_back(app::Kestrel& k) {
  start_counting(k);
  become(k, k.st.smeter_polling == "TRUE" ? State::waiting : State::unchecked);
  show_health(k);
}

void link_polling(app::Kestrel& k, bool on) {
  start_counting(k);
  if (k.link_health.state == State::port_gone) return;
  become(k, on ? State::waiting : State::unchecked);
}

bool link_in_trouble(const app::Kestrel& k) { return in_trouble(k.link_health.state); }

}  // namespace kestrel::radio
