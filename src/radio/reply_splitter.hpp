// The radio's replies as they come off the line. Two status replies asked for
// close together, or a reply the program had no time to read before the next,
// arrive as one block; a reply may also arrive in pieces. Each reply is handed
// on by itself, so every squelch and meter reply counts, whatever the timing.
#pragma once

#include <vector>

#include "platform/services.hpp"
#include "radio/ft736.hpp"

namespace kestrel::radio {

// The reply kinds and lengths, as the radio's table has them.
inline constexpr std::uint8_t reply_smeter = ft736::reply::smeter;
inline constexpr std::uint8_t reply_squelch = ft736::reply::squelch;
// A status reply: the value byte first, the kind byte last.
inline constexpr std::size_t status_reply_length = ft736::reply::status_length;
// A received AQS message: 14 bytes of text and the message number's byte.
inline constexpr std::size_t aqs_message_length = ft736::reply::aqs_message_length;

// True for the last byte of an AQS message (messages 1 to 4).
bool is_aqs_message_end(std::uint8_t b);

// Takes every whole reply off the front of `pending` (bytes read and not yet
// handled) and leaves an incomplete tail for the next read. While AQS is on, a
// block that is not a status reply is taken as a 15-byte message once all of
// it is in. A reply whose kind is not known is taken whole and dropped by the
// caller; bytes that cannot start a reply (a reply cut short on the line) are
// skipped up to the next kind byte, so one lost byte costs one reply, not the
// rest of the run. `skipped` counts the bytes skipped so.
std::vector<platform::Bytes> take_replies(platform::Bytes& pending, bool aqs_on,
                                          std::size_t& skipped);
std::vector<platform::Bytes> take_replies(platform::Bytes& pending, bool aqs_on);

}  // namespace kestrel::radio
