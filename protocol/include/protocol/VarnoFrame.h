// Reading VARNO frames: AA 55, a body of L bytes whose first byte is L, then the 16-bit sum of
// the body, high byte first. Every reader of VARNO bytes (the reply recognizer, the transaction
// tracker, the facts drawn from a transaction, the request decoder) takes its offsets and its
// framing rules here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vantori {
namespace varno {

// The header AA 55 before the body.
inline constexpr size_t kHeaderSize = 2;
// Offsets within a body.
inline constexpr size_t kLengthAt = 0;
inline constexpr size_t kCodeAt = 1;     // the command code; F3 in a reply
inline constexpr size_t kAddressAt = 2;  // a reply's address; the meter an RS485 request names
inline constexpr size_t kMarkerAt = 3;   // the 80 after an RS485 request's address
// Bytes before the parameters or data: L code (TTL-RS232 request), L code address 80 (VARNO
// RS485 request), L F3 address (reply).
inline constexpr size_t kRs232Head = 2;
inline constexpr size_t kRs485Head = 4;
inline constexpr size_t kReplyHead = 3;

}  // namespace varno

// The body of the whole frame whose header AA 55 stands at `at`, its two bytes side by side as
// a request is sent: L bytes, L first (empty for L = 0). nullopt when no header stands there or
// the frame is not complete.
std::optional<std::span<const uint8_t>> VarnoBodyAt(std::span<const uint8_t> bytes, size_t at);

// Replies as the reply recognizer takes them apart. The hunt for a header is a flag: an AA sets
// it, and a 55 while it is set opens a reply, whatever came between the two. Returns true when
// `b` opens one; any other byte changes nothing.
bool VarnoHuntStep(bool& syncSeen, uint8_t b);

// How many bytes a reply collects from its length byte `length` on: the L body bytes and the
// two of the sum. nullopt for FE and FF, which the recognizer, counting in one byte, never
// completes.
std::optional<size_t> VarnoReplySize(uint8_t length);

enum class VarnoReplyFault { None, BadSum, WrongCode, WrongAddress };
// Checks a collected reply (VarnoReplySize bytes, its length byte first), in this order: the
// sum of the body against its last two bytes, the code F3, and when `address` is given the
// byte at kAddressAt.
VarnoReplyFault VarnoReplyFaultOf(std::span<const uint8_t> collected,
                                  std::optional<uint8_t> address);

}  // namespace vantori
