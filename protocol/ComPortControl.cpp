/*
 * The client side of the telnet COM port control option: it agrees options with the server, sends
 * the serial settings and checks what the server says it set. Start's offers go out first, and
 * Receive then separates serial data from telnet events, sending negotiations to OnNegotiation and
 * COM port answers to OnComPort. RequestSettings queues the values it expects to hear back, one
 * queue per setting, and OnComPort strikes them off or records an error.
 */
#include "protocol/ComPortControl.h"

#include <algorithm>

namespace vantori::telnet {
namespace {

// Requests not yet answered that are kept per setting: a server that never answers cannot
// make the list grow.
constexpr size_t kMaxAwaited = 16;

// The order follows command codes 1 to 4, and the m_expected queues use the same index.
constexpr const char* kSettingNames[4] = {"SET-BAUDRATE", "SET-DATASIZE", "SET-PARITY",
                                          "SET-STOPSIZE"};

std::vector<uint8_t> Request(ComPortCommand command, std::span<const uint8_t> value) {
    std::vector<uint8_t> payload{static_cast<uint8_t>(command)};
    payload.insert(payload.end(), value.begin(), value.end());
    return Subnegotiation(kOptionComPort, payload);
}

// None leaves the switch to share the fallback, so a value outside the enum is also sent as 1, no
// parity.
uint8_t ParityCode(Parity parity) {
    switch (parity) {
        case Parity::Odd:
            return 2;
        case Parity::Even:
            return 3;
        case Parity::None:
            break;
    }
    return 1;
}

// The codes do not follow size: two stop bits are 2 and one and a half are 3.
uint8_t StopSizeCode(StopBits stopBits) {
    switch (stopBits) {
        case StopBits::Two:
            return 2;
        case StopBits::OneAndHalf:
            return 3;
        case StopBits::One:
            break;
    }
    return 1;
}

// Options we enable on our side when asked, and those we let the server enable on its.
bool WeMayEnable(uint8_t option) {
    return option == kOptionBinary || option == kOptionSuppressGoAhead || option == kOptionComPort;
}
// The COM port option is missing here because only this side offers it; a server's WILL for it is
// answered with DONT.
bool ServerMayEnable(uint8_t option) {
    return option == kOptionBinary || option == kOptionSuppressGoAhead;
}

}  // namespace

std::vector<uint8_t> SetBaudRateRequest(uint32_t baud) {
    // The most significant byte goes first: 9600 is 0x2580 and is sent as 00 00 25 80.
    const uint8_t value[4] = {static_cast<uint8_t>(baud >> 24), static_cast<uint8_t>(baud >> 16),
                              static_cast<uint8_t>(baud >> 8), static_cast<uint8_t>(baud)};
    return Request(ComPortCommand::SetBaudRate, value);
}

std::vector<uint8_t> SetDataSizeRequest(uint8_t dataBits) {
    const uint8_t value[1] = {dataBits};
    return Request(ComPortCommand::SetDataSize, value);
}

std::vector<uint8_t> SetParityRequest(Parity parity) {
    const uint8_t value[1] = {ParityCode(parity)};
    return Request(ComPortCommand::SetParity, value);
}

std::vector<uint8_t> SetStopSizeRequest(StopBits stopBits) {
    const uint8_t value[1] = {StopSizeCode(stopBits)};
    return Request(ComPortCommand::SetStopSize, value);
}

std::optional<ComPortReply> ParseComPortReply(std::span<const uint8_t> payload) {
    // The server answers with the client's command code plus kServerOffset, so a smaller first
    // byte is no answer. Testing it first also keeps the subtraction from wrapping.
    if (payload.empty() || payload[0] < kServerOffset)
        return std::nullopt;
    return ComPortReply{static_cast<ComPortCommand>(payload[0] - kServerOffset),
                        std::vector<uint8_t>(payload.begin() + 1, payload.end())};
}

std::vector<uint8_t> ComPortClient::Start() {
    std::vector<uint8_t> out;
    for (const uint8_t option : {kOptionComPort, kOptionBinary, kOptionSuppressGoAhead}) {
        // This marks our offer as open, so the server's DO is taken as its answer and does not
        // draw a second WILL.
        m_options[option].usAsked = true;
        const auto will = Negotiation(kWill, option);
        out.insert(out.end(), will.begin(), will.end());
    }
    for (const uint8_t option : {kOptionBinary, kOptionSuppressGoAhead}) {
        m_options[option].himAsked = true;
        const auto dO = Negotiation(kDo, option);
        out.insert(out.end(), dO.begin(), dO.end());
    }
    return out;
}

void ComPortClient::Receive(std::span<const uint8_t> in, std::vector<uint8_t>& data,
                            std::vector<uint8_t>& reply) {
    std::vector<TelnetEvent> events;
    m_decoder.Feed(in, data, events);
    // Negotiation replies are appended in the order the events arrived. A truncated COM port
    // answer is skipped, since its value may be incomplete.
    for (const TelnetEvent& e : events) {
        if (e.kind == TelnetEvent::Kind::Negotiation)
            OnNegotiation(e.verb, e.option, reply);
        else if (e.kind == TelnetEvent::Kind::Subnegotiation && e.option == kOptionComPort &&
                 !e.truncated)
            OnComPort(e.payload);
    }
}

void ComPortClient::OnNegotiation(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply) {
    OptionState& o = m_options[option];
    // Answer only a change of state, never a confirmation, so two sides cannot loop.
    auto send = [&reply](uint8_t v, uint8_t opt) {
        const auto bytes = Negotiation(v, opt);
        reply.insert(reply.end(), bytes.begin(), bytes.end());
    };
    switch (verb) {
        case kDo:
            if (!WeMayEnable(option)) {
                // A refusal stores nothing, so every DO for an option we do not support gets its
                // own WONT.
                send(kWont, option);
            } else if (!o.us) {
                o.us = true;
                if (!o.usAsked)
                    send(kWill, option);
            }
            o.usAsked = false;
            // Ready is reached only from Negotiating, so a DO that comes after a refusal leaves
            // the state as it was.
            if (option == kOptionComPort && o.us && m_state == State::Negotiating)
                m_state = State::Ready;
            break;
        case kDont:
            // If the option was never on, the DONT merely declines our offer and needs no reply.
            if (o.us) {
                o.us = false;
                if (!o.usAsked)
                    send(kWont, option);
            }
            o.usAsked = false;
            // This holds after Ready too: the server may withdraw the option in mid-session.
            if (option == kOptionComPort)
                m_state = State::Refused;
            break;
        case kWill:
            if (!ServerMayEnable(option)) {
                send(kDont, option);
            } else if (!o.him) {
                o.him = true;
                if (!o.himAsked)
                    send(kDo, option);
            }
            o.himAsked = false;
            break;
        case kWont:
            if (o.him) {
                o.him = false;
                if (!o.himAsked)
                    send(kDont, option);
            }
            o.himAsked = false;
            break;
        default:
            break;
    }
}

std::vector<uint8_t> ComPortClient::RequestSettings(uint32_t baud, uint8_t dataBits, Parity parity,
                                                    StopBits stopBits) {
    // An error from earlier settings would otherwise seem to belong to these.
    m_settingsError.clear();
    // Values are kept as the wire codes them, so answers compare directly: 9600 baud, 8 data bits,
    // no parity and one stop bit become 9600, 8, 1, 1.
    const uint32_t values[4] = {baud, dataBits, ParityCode(parity), StopSizeCode(stopBits)};
    for (size_t i = 0; i < 4; ++i) {
        // The oldest value gives way, because the newest request is the one that matters.
        if (m_expected[i].size() >= kMaxAwaited)
            m_expected[i].pop_front();
        m_expected[i].push_back(values[i]);
    }
    std::vector<uint8_t> out;
    for (const auto& part : {SetBaudRateRequest(baud), SetDataSizeRequest(dataBits),
                             SetParityRequest(parity), SetStopSizeRequest(stopBits)}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

bool ComPortClient::AwaitingAcks() const {
    for (const auto& awaited : m_expected) {
        if (!awaited.empty())
            return true;
    }
    return false;
}

// Settings are looked through in the order they are sent, and an empty string means nothing is
// awaited.
std::string ComPortClient::FirstUnanswered() const {
    for (size_t i = 0; i < m_expected.size(); ++i) {
        if (!m_expected[i].empty())
            return kSettingNames[i];
    }
    return {};
}

void ComPortClient::OnComPort(std::span<const uint8_t> payload) {
    const auto parsed = ParseComPortReply(payload);
    if (!parsed)
        return;
    const auto& v = parsed->value;
    switch (parsed->command) {
        case ComPortCommand::NotifyLineState:
            if (v.size() == 1)
                m_lineState = v[0];
            return;
        case ComPortCommand::NotifyModemState:
            if (v.size() == 1)
                m_modemState = v[0];
            return;
        default:
            break;
    }
    const auto code = static_cast<uint8_t>(parsed->command);
    if (code < 1 || code > 4)
        return;
    const size_t index = code - 1;
    // The baud rate is answered in four bytes, the other settings in one.
    const size_t width = code == 1 ? 4 : 1;
    auto& awaited = m_expected[index];
    if (awaited.empty())
        return;  // an answer nobody asked for (or one to a request already given up on)
    // Joined most significant byte first, so 00 00 25 80 gives 9600 again. An answer of the wrong
    // width is joined too, but never matched or quoted.
    uint32_t got = 0;
    for (const uint8_t b : v)
        got = got << 8 | b;
    // A server may answer two quick requests both with the value it has now: an answer
    // settles the request it names and every older one (the newer request replaced them).
    const auto match =
        v.size() == width ? std::find(awaited.begin(), awaited.end(), got) : awaited.end();
    // With 9600 and then 19200 awaited, an answer of 19200 settles both, while 9600 leaves 19200
    // waiting.
    if (match != awaited.end()) {
        awaited.erase(awaited.begin(), match + 1);
        return;
    }
    // No awaited value fits, so the newest one is reported as wanted, as in "SET-BAUDRATE: the
    // server kept 9600 instead of 19200". Emptying the queue means later answers to those requests
    // are ignored by the test above.
    const uint32_t wanted = awaited.back();
    awaited.clear();
    m_settingsError = std::string(kSettingNames[index]) + ": the server kept " +
                      (v.size() == width ? std::to_string(got) : std::string("no value")) +
                      " instead of " + std::to_string(wanted);
}

}  // namespace vantori::telnet
