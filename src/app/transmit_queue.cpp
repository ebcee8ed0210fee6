#include "app/transmit_queue.hpp"

#include <algorithm>

namespace kestrel::app {

namespace {

bool replaces(const TransmitItem& waiting, const TransmitItem& newer) {
  return waiting.tracked == newer.tracked && waiting.update != newer.update;
}

}  // namespace

std::uint64_t TransmitQueue::push(TransmitItem item) {
  if (item.tracked != Tracked::no) {
    // Newest first, and only across tracked frames: an operator's frame queued
    // after an update must not be overtaken by the next one.
    for (auto it = items_.rbegin();
         it != items_.rend() && it->tracked != Tracked::no && !it->handed; ++it) {
      if (!replaces(*it, item)) continue;
      it->bytes = item.bytes;
      it->update = item.update;
      return it->serial;
    }
  }
  item.serial = next_serial_++;
  items_.push_back(item);
  return item.serial;
}

void TransmitQueue::pop_front() {
  const std::uint64_t serial = items_.front().serial;
  items_.pop_front();
  // Serials leave in order, so everything up to this one is done.
  done_through_ = std::max(done_through_, serial);
  run_waiters(done_through_);
}

void TransmitQueue::drop_all() {
  items_.clear();
  waiters_.clear();
  done_through_ = last_serial();
}

void TransmitQueue::give_up_waiting() {
  items_.clear();
  done_through_ = last_serial();
  run_waiters(done_through_);
}

bool TransmitQueue::holds(const std::vector<std::uint8_t>& bytes) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const TransmitItem& i) { return i.bytes == bytes; });
}

void TransmitQueue::when_done(std::uint64_t serial, std::function<void()> done) {
  if (serial <= done_through_) {
    done();
    return;
  }
  waiters_.emplace_back(serial, std::move(done));
}

void TransmitQueue::run_waiters(std::uint64_t done_through) {
  std::vector<std::function<void()>> due;
  std::erase_if(waiters_, [&](auto& w) {
    if (w.first > done_through) return false;
    due.push_back(std::move(w.second));
    return true;
  });
  for (auto& d : due) d();
}

}  // namespace kestrel::app
