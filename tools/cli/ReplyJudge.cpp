/*
 * Judges a meter's answer to one sent frame while its bytes arrive. Feed is called with each chunk
 * until it returns a judgement; if time runs out first, AtTimeout gives the final one. Bytes are
 * kept between calls because a frame may come in pieces, and an echo of the sent frame is stepped
 * over in both protocols. In Modbus the echo can look just like a genuine reply, so that case
 * stays open until more bytes come or time is up.
 */
#include "cli/ReplyJudge.h"

#include <algorithm>

#include "protocol/Frame.h"
#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"

namespace vantori::cli {
ReplyJudge::ReplyJudge(InterfaceMode mode, std::vector<uint8_t> sent,
                       std::optional<uint8_t> address)
    : m_mode(mode), m_sent(std::move(sent)), m_address(address) {}

std::optional<Judgement> ReplyJudge::Feed(std::span<const uint8_t> bytes) {
    return m_mode == MODE_MODBUS ? FeedModbus(bytes) : FeedVarno(bytes);
}

std::optional<Judgement> ReplyJudge::FeedVarno(std::span<const uint8_t> bytes) {
    m_varno.Feed(bytes);
    // One chunk may hold the echo and the reply, so frames are taken until one is judged or none
    // is complete.
    while (auto frame = m_varno.Next()) {
        if (!frame->sumOk)
            return Judgement{Verdict::Invalid, "bad sum"};
        const auto& body = frame->body;
        // The sent frame has two bytes before its body and two after: 10 bytes sent match a body
        // of 6 found at offset 2.
        const bool echo = m_sent.size() == body.size() + 4 &&
                          std::equal(body.begin(), body.end(), m_sent.begin() + 2);
        if (echo)
            continue;
        // The length test comes first because bytes 1 and 2 are read here and below.
        if (body.size() < 3 || body[1] != kVarnoReplyCode) {
            return Judgement{Verdict::Invalid, "not a reply: code is not F3"};
        }
        if (m_address && body[2] != *m_address) {
            return Judgement{Verdict::Invalid,
                             "reply from another address (" + FormatAddress(body[2]) + ")"};
        }
        return Judgement{Verdict::Valid, "valid sum"};
    }
    return std::nullopt;
}

std::optional<Judgement> ReplyJudge::FeedModbus(std::span<const uint8_t> bytes) {
    m_modbus.insert(m_modbus.end(), bytes.begin(), bytes.end());
    if (!m_echoSkipped) {
        const size_t n = std::min(m_modbus.size(), m_sent.size());
        const bool echoSoFar = std::equal(m_modbus.begin(), m_modbus.begin() + n, m_sent.begin());
        // Our own frame, whole or in part: an echo unless nothing follows (see OwnFrameSoFar).
        if (echoSoFar && m_modbus.size() <= m_sent.size())
            return std::nullopt;
        if (echoSoFar)
            m_modbus.erase(m_modbus.begin(), m_modbus.begin() + n);
        // Decided once, so later bytes are never cut again. After 8 bytes sent and 15 received, 7
        // are left as the reply; without an echo all bytes are kept.
        m_echoSkipped = true;
    }
    const auto length = ModbusReplyLength(m_modbus);
    if (!length || m_modbus.size() < *length)
        return std::nullopt;
    // Only the reply's own bytes are checked; any that follow would spoil the CRC.
    const ModbusReplyCheck check = CheckModbusReply(m_sent, std::span(m_modbus).first(*length));
    switch (check.verdict) {
        case ModbusVerdict::Valid:
            return Judgement{Verdict::Valid, "valid CRC"};
        case ModbusVerdict::Exception:
            return Judgement{Verdict::Exception,
                             "exception " + FormatAddress(check.exceptionCode) + " (" +
                                 std::string(ModbusExceptionName(check.exceptionCode)) + ")"};
        case ModbusVerdict::BadCrc:
            return Judgement{Verdict::Invalid, "bad CRC"};
        case ModbusVerdict::WrongAddress:
            return Judgement{Verdict::Invalid,
                             "reply from another address (" + FormatAddress(m_modbus[0]) + ")"};
        case ModbusVerdict::WrongFunction:
            return Judgement{Verdict::Invalid, "reply to another function"};
    }
    return std::nullopt;
}

bool ReplyJudge::OwnFrameSoFar() const {
    return m_mode == MODE_MODBUS && !m_echoSkipped && m_modbus == m_sent;
}

Judgement ReplyJudge::AtTimeout(int timeoutMs) const {
    // A single write is answered by repeating the request, so the sent frame alone counts as the
    // reply. For any other function it is only an echo and ends as a timeout.
    if (OwnFrameSoFar() && m_sent.size() > 1 && m_sent[1] == kModbusWriteSingle) {
        return {Verdict::Valid, "valid CRC"};
    }
    // Part of a reply came (a damaged length, a lost tail): that is a reply that failed.
    const bool partial =
        m_mode == MODE_MODBUS ? m_echoSkipped && !m_modbus.empty() : m_varno.Pending() > 0;
    if (partial)
        return {Verdict::Invalid, "incomplete reply"};
    return {Verdict::Timeout, "timeout: no reply in " + std::to_string(timeoutMs) + " ms"};
}

}  // namespace vantori::cli
