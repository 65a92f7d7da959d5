/*
 * Collects received bytes and tells when they form a reply. In Modbus mode Feed just stores them;
 * the caller brackets the exchange with BeginProbe and CheckScanReply, which judges the whole
 * buffer. In the other modes Feed hunts for the sync, then stores bytes until the length byte says
 * the frame is complete, and checks it at once. Both ways share the same buffer and count, which
 * Reset clears after each check.
 */
#include "protocol/ReplyRecognizer.h"

#include <algorithm>

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/VarnoFrame.h"

namespace vantori {
namespace {

// The probe is get-information: its reply before the CRC is address, function, byte count
// and two bytes for every register the probe reads.
uint8_t ModbusProbeReplyLen() {
    // For a count of 4 this is 3 + 8 = 11, and CheckScanReply then expects 13 bytes with the CRC.
    return static_cast<uint8_t>(3 + 2 * RowOf(Command::GetInfo).count);
}

}  // namespace

ReplyEvent ReplyRecognizer::Feed(uint8_t b, InterfaceMode mode) {
    if (mode == InterfaceMode::MODE_MODBUS) {
        m_pRxBuf[m_byRxLen++] = b;
        return ReplyEvent::None;
    }
    if (m_bInFrame) {
        m_pRxBuf[m_byRxLen++] = b;
        // A length byte of FE or FF is never reached: the count wraps first.
        if (VarnoReplySize(m_pRxBuf[varno::kLengthAt]) == m_byRxLen) {
            return CheckVarnoReply(mode) ? ReplyEvent::VarnoValid : ReplyEvent::VarnoInvalid;
        }
    } else if (VarnoHuntStep(m_bSyncSeen, b)) {
        // The byte that completes the sync is not stored, so the buffer starts with the byte after
        // it.
        m_bInFrame = true;
        m_byRxLen = 0;
    }
    return ReplyEvent::None;
}

ReplyRecognizer::FeedCounts ReplyRecognizer::Feed(std::span<const uint8_t> bytes,
                                                  InterfaceMode mode) {
    FeedCounts counts;
    for (uint8_t b : bytes) {
        switch (Feed(b, mode)) {
            case ReplyEvent::VarnoValid:
                ++counts.valid;
                break;
            case ReplyEvent::VarnoInvalid:
                ++counts.invalid;
                break;
            case ReplyEvent::None:
                break;
        }
    }
    return counts;
}

bool ReplyRecognizer::CheckVarnoReply(InterfaceMode mode) {
    const size_t length = m_pRxBuf[varno::kLengthAt];
    // Only RS485 mode compares the address; the other modes pass none.
    const std::optional<uint8_t> address =
        mode == InterfaceMode::MODE_RS485 ? m_expectedAddress : std::nullopt;
    const bool valid =
        VarnoReplyFaultOf(std::span<const uint8_t>(m_pRxBuf).first(length + wire::kVarnoSumSize),
                          address) == VarnoReplyFault::None;
    // Kept apart from the receive state, because the Reset that follows wipes the buffer.
    m_lastVarnoReply = valid ? ReplyEvent::VarnoValid : ReplyEvent::VarnoInvalid;
    Reset();
    return valid;
}

void ReplyRecognizer::BeginProbe(InterfaceMode mode) {
    m_byRxLen = 0;
    if (mode != InterfaceMode::MODE_RS485)
        m_byReplyLen = ModbusProbeReplyLen();
}

std::optional<uint8_t> ReplyRecognizer::CheckScanReply() {
    std::optional<uint8_t> found;
    // The count must match exactly: one byte too few or too many means no device is reported.
    if (int{m_byRxLen} == int{m_byReplyLen} + 2) {
        const uint16_t crc = ModbusCrc16(std::span<const uint8_t>(m_pRxBuf.data(), m_byReplyLen));
        if (crc == (m_pRxBuf[m_byReplyLen] | m_pRxBuf[m_byReplyLen + 1] << 8))
            found = m_pRxBuf[0];
    }
    // Runs on failure too, so leftover bytes cannot spoil the next probe.
    Reset();
    return found;
}

void ReplyRecognizer::Reset() {
    m_bSyncSeen = false;
    m_bInFrame = false;
    m_byRxLen = 0;
    std::fill_n(m_pRxBuf.begin(), 32, uint8_t{0});
}

}  // namespace vantori
