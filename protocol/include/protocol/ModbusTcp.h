// MODBUS over TCP: the MBAP header (transaction id, protocol id 0, length, unit id) before the
// PDU, no CRC. A MODBUS-RTU frame and its ADU carry the same address (as the unit id) and PDU,
// so the rest of the program builds and judges RTU frames and a TCP port translates at its
// edge: ModbusTcpClient for a master, MbapReader for both ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/TransactionTracker.h"
#include "protocol/Verdict.h"

namespace vantori {

inline constexpr uint16_t kModbusTcpDefaultPort = 502;
// Transaction id (2), protocol id (2), length (2), unit id (1).
inline constexpr size_t kMbapHeaderSize = 7;
// The length field counts the unit id and the PDU; a PDU is at most 253 bytes.
inline constexpr uint16_t kMbapMaxLength = 254;
// Unit id and a function code at the least.
inline constexpr uint16_t kMbapMinLength = 2;
// The longest ADU: the header's first six bytes and the longest length.
inline constexpr size_t kMbapMaxAdu = 6 + kMbapMaxLength;

// The ADU for the MODBUS-RTU frame `rtu` (address, PDU, CRC): the address as the unit id, the
// PDU as it is, no CRC. nullopt when `rtu` is shorter than 4 bytes, its CRC fails or its PDU
// is longer than 253 bytes: then it is no MODBUS-RTU frame and has no ADU.
std::optional<std::vector<uint8_t>> MbapFromRtu(std::span<const uint8_t> rtu,
                                                uint16_t transactionId);
// The MODBUS-RTU frame for a unit id and a PDU: the unit id as the address, the CRC appended.
std::vector<uint8_t> RtuFromMbap(uint8_t unit, std::span<const uint8_t> pdu);

// One thing cut out of an MBAP stream.
struct MbapCut {
    enum class Kind {
        Adu,          // a whole ADU with protocol id 0 and a length of 2..254
        BadProtocol,  // a header whose protocol id is not 0
        BadLength,    // a header whose length is under 2 or over 254
    };
    Kind kind = Kind::Adu;
    uint16_t transactionId = 0;
    uint16_t protocolId = 0;
    uint16_t length = 0;         // the header's length field as it came
    uint8_t unit = 0;            // Adu only
    std::vector<uint8_t> bytes;  // the ADU, header included; a refused header: its 7 bytes
    std::span<const uint8_t> Pdu() const;  // Adu: the bytes after the unit id
};

// Cuts ADUs out of the bytes of one TCP connection, holding at most one ADU (kMbapMaxAdu
// bytes). A refused header leaves the stream without frame boundaries: the reader is Broken
// and takes no more bytes; the caller ends the connection.
class MbapReader {
  public:
    // Takes bytes from `bytes` until one cut is ready or they run out; how many it took (0
    // when a cut waits to be taken or the reader is broken).
    size_t Feed(std::span<const uint8_t> bytes);
    bool Ready() const { return m_ready; }
    // The ready cut; the reader then goes on with the next. Only when Ready().
    MbapCut Take();
    // Bytes of an ADU under way (not yet a whole one).
    size_t Held() const { return m_ready ? 0 : m_buffer.size(); }
    bool Broken() const { return m_broken; }

  private:
    std::vector<uint8_t> m_buffer;
    MbapCut m_cut;
    bool m_ready = false;
    bool m_broken = false;
};

// What a master hears on its connection, in order: the reply to its last request, as the
// MODBUS-RTU frame it stands for, or a reply the tracker judges as it came.
struct MbapHeard {
    Verdict fault = Verdict::Valid;  // Valid: `rtu` is the reply; else the ADU's verdict
    std::vector<uint8_t> rtu;        // Valid: the reply as a MODBUS-RTU frame
    std::vector<uint8_t> adu;        // the bytes as they came (a refused header: its 7)
    std::string reason;              // not Valid: what was wrong, in words (English)
};

// A Modbus TCP master's side of one connection: each request gets the next transaction id;
// each reply is matched by it. Replies with the id of the request last sent become the RTU
// frames they stand for; anything else is handed out as a fault.
class ModbusTcpClient {
  public:
    // The ADU for `rtu` with the next transaction id (1, 2, ..., 65535, 0, 1, ...); nullopt
    // when `rtu` is no MODBUS-RTU frame (see MbapFromRtu), and no id is used; nullopt too
    // once Broken(). Part of a reply still held when the next request goes (a reply cut
    // short) leaves the stream without frame boundaries: the connection is Broken then.
    std::optional<std::vector<uint8_t>> Wrap(std::span<const uint8_t> rtu);
    // Takes received bytes; what came of them, in order, is appended to `heard`. Once a header
    // is refused (Broken()) nothing more is taken: the connection has lost its framing.
    void Feed(std::span<const uint8_t> bytes, std::vector<MbapHeard>& heard);
    // Bytes of a reply under way (half a header, or a header without all of its PDU).
    size_t Held() const { return m_reader.Held(); }
    bool Broken() const { return m_reader.Broken() || m_cutShort; }
    // The reason Broken() is set, in words; empty while it is not.
    const std::string& BrokenReason() const { return m_brokenReason; }

  private:
    MbapReader m_reader;
    uint16_t m_next = 1;
    std::optional<uint16_t> m_awaited;  // the id of the last request sent
    bool m_cutShort = false;            // a request went with part of a reply held
    std::string m_brokenReason;
};

// Hands `heard` to `tracker` as arrived at `now`: a reply as the RTU bytes it stands for, a
// refused one as the fault it is (TransactionTracker::OnFault).
void TellTracker(TransactionTracker& tracker, const MbapHeard& heard, TrackerTime now);

// The reason a NoReply on a Modbus TCP connection that held `held` bytes of a reply under way
// came about; empty when it held none.
std::string MbapSilenceReason(size_t held);

}  // namespace vantori
