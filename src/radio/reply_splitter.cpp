#include "radio/reply_splitter.hpp"

#include <algorithm>
#include <span>

namespace kestrel::radio {

namespace {

bool is_status_kind(std::uint8_t b) { return b == reply_smeter || b == reply_squelch; }

// How many bytes the reply at the front of `pending` takes; 0 while it is not
// all in yet.
std::size_t next_reply_length(std::span<const std::uint8_t> pending, bool aqs_on) {
  if (pending.size() < status_reply_length) return 0;
  if (is_status_kind(pending[status_reply_length - 1])) return status_reply_length;
  if (!aqs_on) return status_reply_length;
  if (pending.size() < aqs_message_length) return 0;
  if (is_aqs_message_end(pending[aqs_message_length - 1])) return aqs_message_length;
  return status_reply_length;
}

// A status reply cut short shows its kind byte early: what follows it starts
// the next reply. Otherwise the five bytes stay together as one unknown reply.
std::size_t misaligned_prefix(std::span<const std::uint8_t> reply) {
  if (reply.size() != status_reply_length || is_status_kind(reply.back())) return 0;
  auto kind = std::find_if(reply.begin(), reply.end() - 1, is_status_kind);
  return kind == reply.end() - 1 ? 0 : static_cast<std::size_t>(kind - reply.begin()) + 1;
}

}  // namespace

bool is_aqs_message_end(std::uint8_t b) { return ft736::aqs_message_number(b).has_value(); }

std::vector<platform::Bytes> take_replies(platform::Bytes& pending, bool aqs_on,
                                          std::size_t& skipped) {
  std::vector<platform::Bytes> replies;
  std::size_t at = 0;
  while (true) {
    const std::span<const std::uint8_t> rest = std::span(pending).subspan(at);
    const std::size_t n = next_reply_length(rest, aqs_on);
    if (n == 0) break;
    const std::span<const std::uint8_t> reply = rest.first(n);
    if (const std::size_t skip = misaligned_prefix(reply)) {
      at += skip;
      skipped += skip;
      continue;
    }
    at += n;
    replies.emplace_back(reply.begin(), reply.end());
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<long>(at));
  return replies;
}

std::vector<platform::Bytes> take_replies(platform::Bytes& pending, bool aqs_on) {
  std::size_t skipped = 0;
  return take_replies(pending, aqs_on, skipped);
}

}  // namespace kestrel::radio
