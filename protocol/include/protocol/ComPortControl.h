// The COM port control option of Telnet (option 44): the requests that set a device server's
// line, and a client session that negotiates the option, passes data through and checks that
// the server acknowledges each setting. Time stays with the caller: it decides how long to
// wait for Ready() or for AwaitingAcks() to clear.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/LineSettings.h"
#include "protocol/Telnet.h"

namespace vantori::telnet {

// Client command codes; the server answers each with the code plus kServerOffset.
enum class ComPortCommand : uint8_t {
    Signature = 0,
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    NotifyLineState = 6,
    NotifyModemState = 7,
    PurgeData = 12,
};
inline constexpr uint8_t kServerOffset = 100;

// The requests, whole (IAC SB 44 command value IAC SE, 0xFF in the value doubled).
// The speed is sent as four bytes, most significant first.
std::vector<uint8_t> SetBaudRateRequest(uint32_t baud);
std::vector<uint8_t> SetDataSizeRequest(uint8_t dataBits);
std::vector<uint8_t> SetParityRequest(Parity parity);        // 1 none, 2 odd, 3 even
std::vector<uint8_t> SetStopSizeRequest(StopBits stopBits);  // 1 one, 2 two, 3 one and a half

// A server's message of the option: the client command it answers and its value bytes.
// nullopt for a payload that is empty or whose code is not a server code (< 100).
struct ComPortReply {
    ComPortCommand command;
    std::vector<uint8_t> value;
};
std::optional<ComPortReply> ParseComPortReply(std::span<const uint8_t> payload);

// One connection's client side.
class ComPortClient {
  public:
    enum class State { Negotiating, Ready, Refused };

    // What to send first: the offer of the option, and binary transmission both ways
    // (so a carriage return in the data is sent as it is).
    std::vector<uint8_t> Start();

    // Takes received bytes: data goes to `data`; answers the negotiation needs go to `reply`
    // (send them to the server).
    void Receive(std::span<const uint8_t> in, std::vector<uint8_t>& data,
                 std::vector<uint8_t>& reply);

    // Negotiating until the server agrees to the option (Ready) or declines it (Refused).
    State GetState() const { return m_state; }

    // The requests for the four settings (send them once Ready); each is then awaited.
    std::vector<uint8_t> RequestSettings(uint32_t baud, uint8_t dataBits, Parity parity,
                                         StopBits stopBits);
    // True while a request has had no answer.
    bool AwaitingAcks() const;
    // The name of the oldest setting still unanswered ("SET-BAUDRATE"); empty when none.
    std::string FirstUnanswered() const;
    // Set once an answer names none of the values still awaited for its setting (the server
    // kept another value); the text says which. An answer with a newer request's value also
    // settles the older ones. Cleared by the next RequestSettings.
    const std::string& SettingsError() const { return m_settingsError; }

    // The last line and modem state the server notified (RFC bits), if any.
    std::optional<uint8_t> LineState() const { return m_lineState; }
    std::optional<uint8_t> ModemState() const { return m_modemState; }

  private:
    void OnNegotiation(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply);
    void OnComPort(std::span<const uint8_t> payload);

    // Per option: whether it is on for our side and the server's, and whether we asked.
    struct OptionState {
        bool us = false, him = false, usAsked = false, himAsked = false;
    };
    std::array<OptionState, 256> m_options{};
    State m_state = State::Negotiating;
    TelnetDecoder m_decoder;
    // Values awaiting an answer, per command (SET-BAUDRATE .. SET-STOPSIZE), oldest first.
    std::array<std::deque<uint32_t>, 4> m_expected;
    std::string m_settingsError;
    std::optional<uint8_t> m_lineState, m_modemState;
};

}  // namespace vantori::telnet
