#include "protocol/ModbusTcp.h"

#include <algorithm>
#include <cstdio>

#include "Wire.h"
#include "protocol/Frame.h"
#include "protocol/ModbusRtu.h"

namespace vantori {
namespace {

constexpr size_t kLengthAt = 4;
constexpr size_t kProtocolAt = 2;
constexpr size_t kUnitAt = 6;
constexpr size_t kCrcSize = 2;

std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

}  // namespace

std::optional<std::vector<uint8_t>> MbapFromRtu(std::span<const uint8_t> rtu,
                                                uint16_t transactionId) {
    if (rtu.size() < 4 || rtu.size() - kCrcSize > kMbapMaxLength || !ModbusCrcOk(rtu))
        return std::nullopt;
    const size_t length = rtu.size() - kCrcSize;  // the address (unit id) and the PDU
    std::vector<uint8_t> adu;
    adu.reserve(6 + length);
    wire::PushBe16(adu, transactionId);
    wire::PushBe16(adu, 0);
    wire::PushBe16(adu, static_cast<uint16_t>(length));
    adu.insert(adu.end(), rtu.begin(), rtu.end() - kCrcSize);
    return adu;
}

std::vector<uint8_t> RtuFromMbap(uint8_t unit, std::span<const uint8_t> pdu) {
    std::vector<uint8_t> rtu;
    rtu.reserve(pdu.size() + 3);
    rtu.push_back(unit);
    rtu.insert(rtu.end(), pdu.begin(), pdu.end());
    AppendModbusCrc(rtu);
    return rtu;
}

std::span<const uint8_t> MbapCut::Pdu() const {
    if (kind != Kind::Adu || bytes.size() <= kMbapHeaderSize)
        return {};
    return std::span(bytes).subspan(kMbapHeaderSize);
}

size_t MbapReader::Feed(std::span<const uint8_t> bytes) {
    if (m_ready || m_broken)
        return 0;
    size_t used = 0;
    // The header first: nothing past it is taken before it is known to be sound.
    if (m_buffer.size() < kMbapHeaderSize) {
        used = std::min(bytes.size(), kMbapHeaderSize - m_buffer.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + used);
        if (m_buffer.size() < kMbapHeaderSize)
            return used;
        m_cut = MbapCut{};
        m_cut.transactionId = wire::ReadBe16(m_buffer, 0);
        m_cut.protocolId = wire::ReadBe16(m_buffer, kProtocolAt);
        m_cut.length = wire::ReadBe16(m_buffer, kLengthAt);
        m_cut.unit = m_buffer[kUnitAt];
        MbapCut::Kind refused = MbapCut::Kind::Adu;
        if (m_cut.protocolId != 0)
            refused = MbapCut::Kind::BadProtocol;
        else if (m_cut.length < kMbapMinLength || m_cut.length > kMbapMaxLength)
            refused = MbapCut::Kind::BadLength;
        if (refused != MbapCut::Kind::Adu) {
            m_cut.kind = refused;
            m_cut.bytes = std::move(m_buffer);
            m_buffer.clear();
            m_ready = true;
            m_broken = true;
            return used;
        }
        bytes = bytes.subspan(used);
    }
    const size_t total = 6 + size_t{m_cut.length};
    const size_t more = std::min(bytes.size(), total - m_buffer.size());
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + more);
    used += more;
    if (m_buffer.size() == total) {
        m_cut.kind = MbapCut::Kind::Adu;
        m_cut.bytes = std::move(m_buffer);
        m_buffer.clear();
        m_ready = true;
    }
    return used;
}

MbapCut MbapReader::Take() {
    m_ready = false;
    MbapCut cut = std::move(m_cut);
    m_cut = MbapCut{};
    return cut;
}

std::optional<std::vector<uint8_t>> ModbusTcpClient::Wrap(std::span<const uint8_t> rtu) {
    if (Broken())
        return std::nullopt;
    if (m_reader.Held() > 0) {
        m_cutShort = true;
        m_brokenReason = MbapSilenceReason(m_reader.Held());
        return std::nullopt;
    }
    auto adu = MbapFromRtu(rtu, m_next);
    if (!adu)
        return std::nullopt;
    m_awaited = m_next;
    ++m_next;  // wraps from 65535 to 0, as masters count
    return adu;
}

void ModbusTcpClient::Feed(std::span<const uint8_t> bytes, std::vector<MbapHeard>& heard) {
    while (!bytes.empty() && !Broken()) {
        bytes = bytes.subspan(m_reader.Feed(bytes));
        if (!m_reader.Ready())
            continue;
        MbapCut cut = m_reader.Take();
        MbapHeard h;
        switch (cut.kind) {
            case MbapCut::Kind::BadProtocol:
                h.fault = Verdict::BadProtocolId;
                h.reason = "protocol id " + Hex4(cut.protocolId) + " in a reply (Modbus is 0000)";
                m_brokenReason = h.reason;
                break;
            case MbapCut::Kind::BadLength:
                h.fault = Verdict::BadMbapLength;
                h.reason = "MBAP length " + std::to_string(cut.length) + " in a reply (2 to " +
                           std::to_string(kMbapMaxLength) + ")";
                m_brokenReason = h.reason;
                break;
            case MbapCut::Kind::Adu:
                if (m_awaited && cut.transactionId == *m_awaited) {
                    m_awaited.reset();
                    h.rtu = RtuFromMbap(cut.unit, cut.Pdu());
                } else {
                    h.fault = Verdict::WrongTransaction;
                    h.reason = "transaction id " + Hex4(cut.transactionId) + " in a reply, " +
                               (m_awaited ? Hex4(*m_awaited) + " awaited" : "none awaited");
                }
                break;
        }
        h.adu = std::move(cut.bytes);
        heard.push_back(std::move(h));
    }
}

void TellTracker(TransactionTracker& tracker, const MbapHeard& heard, TrackerTime now) {
    if (heard.fault == Verdict::Valid)
        tracker.OnReceived(heard.rtu, now);
    else
        tracker.OnFault(heard.fault, heard.adu, now);
}

std::string MbapSilenceReason(size_t held) {
    if (held == 0)
        return {};
    if (held < kMbapHeaderSize)
        return std::to_string(held) + (held == 1 ? " byte" : " bytes") +
               " of an MBAP header, then silence";
    return "an MBAP header without all of its PDU (" + std::to_string(held) +
           " bytes), then silence";
}

}  // namespace vantori
