#include "protocol/ReplyRecognizer.h"

#include <algorithm>

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"

namespace vantori {
namespace {

// The probe is get-information: its reply before the CRC is address, function, byte count
// and two bytes for every register the probe reads.
uint8_t ModbusProbeReplyLen() {
    return static_cast<uint8_t>(3 + 2 * RowOf(Command::GetInfo).count);
}

}  // namespace

ReplyEvent ReplyRecognizer::Feed(uint8_t b, InterfaceMode mode) {
    if (mode == MODE_MODBUS) {
        m_pRxBuf[m_byRxLen++] = b;
        return ReplyEvent::None;
    }
    if (m_bInFrame) {
        m_pRxBuf[m_byRxLen++] = b;
        // Compared as integers: a length byte of FE or FF is never reached, the count wraps.
        if (int{m_byRxLen} == int{m_pRxBuf[0]} + 2) {
            return CheckVarnoReply(mode) ? ReplyEvent::VarnoValid : ReplyEvent::VarnoInvalid;
        }
    } else if (b == wire::kVarnoSync1) {
        m_bSyncSeen = true;
    } else if (b == wire::kVarnoSync2 && m_bSyncSeen) {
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
    const size_t length = m_pRxBuf[0];
    const uint16_t sum = VarnoSum(std::span<const uint8_t>(m_pRxBuf.data(), length));
    const uint16_t sent = wire::ReadBe16(m_pRxBuf, length);
    const bool addressOk =
        mode != MODE_RS485 || !m_expectedAddress || m_pRxBuf[2] == *m_expectedAddress;
    const bool valid = sum == sent && m_pRxBuf[1] == kVarnoReplyCode && addressOk;
    m_lastVarnoReply = valid ? ReplyEvent::VarnoValid : ReplyEvent::VarnoInvalid;
    Reset();
    return valid;
}

void ReplyRecognizer::BeginProbe(InterfaceMode mode) {
    m_byRxLen = 0;
    if (mode != MODE_RS485)
        m_byReplyLen = ModbusProbeReplyLen();
}

std::optional<uint8_t> ReplyRecognizer::CheckScanReply() {
    std::optional<uint8_t> found;
    if (int{m_byRxLen} == int{m_byReplyLen} + 2) {
        const uint16_t crc = ModbusCrc16(std::span<const uint8_t>(m_pRxBuf.data(), m_byReplyLen));
        if (crc == (m_pRxBuf[m_byReplyLen] | m_pRxBuf[m_byReplyLen + 1] << 8))
            found = m_pRxBuf[0];
    }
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
