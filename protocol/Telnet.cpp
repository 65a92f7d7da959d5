/*
 * Splits a received Telnet stream into plain data and events, and builds the escaped bytes and
 * command sequences for sending. Feed is a state machine that takes one byte at a time; its state,
 * the pending verb and the open subnegotiation live in members, so a sequence cut between two
 * reads resumes with the next call. Reset abandons whatever is half read.
 */
#include "protocol/Telnet.h"

namespace vantori::telnet {

void TelnetDecoder::Reset() {
    m_state = State::Data;
    m_sb = {};
    m_sbOverflow = false;
}

// Truncated covers both ways a payload can be incomplete: a command cut it off, or it outgrew the
// cap and lost its tail.
void TelnetDecoder::EndSubnegotiation(std::vector<TelnetEvent>& events, bool truncated) {
    m_sb.truncated = truncated || m_sbOverflow;
    events.push_back(std::move(m_sb));
    // A moved-from event has unspecified contents, so it is set afresh before the next use.
    m_sb = {};
    m_sbOverflow = false;
}

void TelnetDecoder::Feed(std::span<const uint8_t> in, std::vector<uint8_t>& data,
                         std::vector<TelnetEvent>& events) {
    for (size_t i = 0; i < in.size(); ++i) {
        const uint8_t b = in[i];
        switch (m_state) {
            case State::Data:
                if (b == kIac)
                    m_state = State::Iac;
                else
                    data.push_back(b);
                break;
            case State::Iac:
                // A doubled IAC stands for one data byte: FF FF in the stream gives a single FF in
                // data.
                if (b == kIac) {
                    data.push_back(kIac);
                    m_state = State::Data;
                } else if (b >= kWill && b <= kDont) {
                    // The option byte may come only with the next call, so the verb has to outlive
                    // this one.
                    m_verb = b;
                    m_state = State::Verb;
                } else if (b == kSb) {
                    m_state = State::SbOption;
                } else {
                    // NOP, GA, AYT, a stray SE, or a byte no command has: none changes the
                    // data, so it is reported and otherwise passed over.
                    events.push_back({TelnetEvent::Kind::Command, b, 0, {}, false});
                    m_state = State::Data;
                }
                break;
            case State::Verb:
                events.push_back({TelnetEvent::Kind::Negotiation, m_verb, b, {}, false});
                m_state = State::Data;
                break;
            case State::SbOption:
                m_sb = {TelnetEvent::Kind::Subnegotiation, kSb, b, {}, false};
                m_sbOverflow = false;
                m_state = State::SbData;
                break;
            case State::SbData:
                if (b == kIac) {
                    m_state = State::SbIac;
                } else if (m_sb.payload.size() < kMaxSubnegotiation) {
                    m_sb.payload.push_back(b);
                } else {
                    // Bytes over the cap are dropped but still parsed, so the closing IAC SE is
                    // found and the data after it is not mistaken for payload.
                    m_sbOverflow = true;
                }
                break;
            case State::SbIac:
                if (b == kIac) {
                    if (m_sb.payload.size() < kMaxSubnegotiation)
                        m_sb.payload.push_back(kIac);
                    else
                        m_sbOverflow = true;
                    m_state = State::SbData;
                } else if (b == kSe) {
                    EndSubnegotiation(events, false);
                    m_state = State::Data;
                } else {
                    // A command inside a subnegotiation ends it unfinished; the command
                    // itself still counts, as a peer that forgot SE would mean it.
                    EndSubnegotiation(events, true);
                    m_state = State::Iac;
                    // Reads the same byte again as a command, its IAC being already consumed: IAC
                    // SB 24 IAC WILL 1 gives a truncated subnegotiation, then a negotiation. At i
                    // = 0 the unsigned index wraps, and the loop's ++i brings it back to 0.
                    --i;
                }
                break;
        }
    }
}

std::vector<uint8_t> EscapeIac(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    // Leaves room for one escape in 64 bytes, so 640 bytes reserve 651; more escapes only cost a
    // reallocation.
    out.reserve(data.size() + data.size() / 64 + 1);
    for (const uint8_t b : data) {
        out.push_back(b);
        if (b == kIac)
            out.push_back(kIac);
    }
    return out;
}

std::vector<uint8_t> Negotiation(uint8_t verb, uint8_t option) {
    return {kIac, verb, option};
}

std::vector<uint8_t> Subnegotiation(uint8_t option, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out{kIac, kSb, option};
    // Escaping keeps an FF in the payload from reading as the start of IAC SE: 01 FF goes out as
    // 01 FF FF.
    const std::vector<uint8_t> escaped = EscapeIac(payload);
    out.insert(out.end(), escaped.begin(), escaped.end());
    out.push_back(kIac);
    out.push_back(kSe);
    return out;
}

}  // namespace vantori::telnet
