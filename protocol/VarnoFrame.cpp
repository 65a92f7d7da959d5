#include "protocol/VarnoFrame.h"

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/Frame.h"

namespace vantori {

std::optional<std::span<const uint8_t>> VarnoBodyAt(std::span<const uint8_t> bytes, size_t at) {
    const size_t lengthAt = at + wire::kVarnoHeaderSize;
    if (!wire::IsVarnoHeader(bytes, at) || lengthAt >= bytes.size())
        return std::nullopt;
    const size_t length = bytes[lengthAt];
    if (lengthAt + length + wire::kVarnoSumSize > bytes.size())
        return std::nullopt;
    return bytes.subspan(lengthAt, length);
}

bool VarnoHuntStep(bool& syncSeen, uint8_t b) {
    if (b == wire::kVarnoSync1) {
        syncSeen = true;
        return false;
    }
    return b == wire::kVarnoSync2 && syncSeen;
}

std::optional<size_t> VarnoReplySize(uint8_t length) {
    // The recognizer's count is one byte: it wraps before it reaches 256 or 257.
    const size_t size = size_t{length} + wire::kVarnoSumSize;
    if (size > UINT8_MAX)
        return std::nullopt;
    return size;
}

VarnoReplyFault VarnoReplyFaultOf(std::span<const uint8_t> collected,
                                  std::optional<uint8_t> address) {
    const size_t length = collected[varno::kLengthAt];
    // A body of L = 0 has no byte of its own: the sum sits where the length byte is.
    if (VarnoSum(collected.first(length)) != wire::ReadBe16(collected, length))
        return VarnoReplyFault::BadSum;
    // A good sum over fewer than two body bytes leaves a zero where the code would be.
    if (collected[varno::kCodeAt] != kVarnoReplyCode)
        return VarnoReplyFault::WrongCode;
    if (address && collected[varno::kAddressAt] != *address)
        return VarnoReplyFault::WrongAddress;
    return VarnoReplyFault::None;
}

}  // namespace vantori
