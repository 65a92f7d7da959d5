// Takes received bytes apart one at a time: VARNO replies in modes 0 and 1, the bytes after
// a MODBUS-RTU probe in mode 2.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/InterfaceMode.h"

namespace vantori {

enum class ReplyEvent {
    None,          // the byte was taken; no reply completed
    VarnoValid,    // a VARNO reply completed with a good sum, code F3 and the expected address
    VarnoInvalid,  // a VARNO reply completed but failed a check
};

class ReplyRecognizer {
  public:
    ReplyRecognizer() { Reset(); }

    // Takes one received byte; never changes it. Runs CheckVarnoReply when a VARNO reply is
    // complete (buffer holds L + 2 bytes after the header).
    ReplyEvent Feed(uint8_t b, InterfaceMode mode);

    struct FeedCounts {
        uint32_t valid = 0;
        uint32_t invalid = 0;
    };
    // Feed for every byte of a chunk, in order.
    FeedCounts Feed(std::span<const uint8_t> bytes, InterfaceMode mode);

    // The address a VARNO reply must carry at body offset 2 in mode 1: the window sets the
    // address of its last addressed command. With none set, and always in mode 0, where
    // frames carry no address, any address counts.
    void SetExpectedAddress(std::optional<uint8_t> address) { m_expectedAddress = address; }
    std::optional<uint8_t> ExpectedAddress() const { return m_expectedAddress; }

    // Checks the collected VARNO reply and resets, whatever the outcome.
    bool CheckVarnoReply(InterfaceMode mode);
    // The verdict on the last VARNO reply that completed (None before the first); a reset
    // keeps it, so the window can tell what its last reply was worth.
    ReplyEvent LastVarnoReply() const { return m_lastVarnoReply; }

    // A probe is about to be sent: collect its reply from the start. A MODBUS-RTU probe
    // (every mode but 1) expects 9 bytes before its CRC.
    void BeginProbe(InterfaceMode mode);

    // The reply to the last MODBUS-RTU probe: 11 bytes with a correct CRC give the address in
    // their first byte. Resets, whatever the outcome.
    std::optional<uint8_t> CheckScanReply();

    // Flags cleared, count 0, the first 32 bytes of the buffer zeroed.
    void Reset();

    uint8_t RxLen() const { return m_byRxLen; }
    bool SyncSeen() const { return m_bSyncSeen; }
    bool InFrame() const { return m_bInFrame; }
    uint8_t ReplyLen() const { return m_byReplyLen; }
    const std::array<uint8_t, 512>& Buffer() const { return m_pRxBuf; }

  private:
    std::array<uint8_t, 512> m_pRxBuf{};  // indices above 255 are never written: the count wraps
    uint8_t m_byRxLen = 0;
    bool m_bSyncSeen = false;
    bool m_bInFrame = false;
    uint8_t m_byReplyLen = 0;
    std::optional<uint8_t> m_expectedAddress;
    ReplyEvent m_lastVarnoReply = ReplyEvent::None;
};

}  // namespace vantori
