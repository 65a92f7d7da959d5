// The Telnet layer of a connection to a serial device server: command bytes, the escaping of
// 0xFF in data, and a decoder that splits a received stream into data and Telnet events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vantori::telnet {

// Command bytes, each following kIac.
inline constexpr uint8_t kSe = 240;  // end of subnegotiation
inline constexpr uint8_t kNop = 241;
inline constexpr uint8_t kSb = 250;  // start of subnegotiation
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kIac = 255;  // "interpret as command"; doubled in data

// Options this program speaks of.
inline constexpr uint8_t kOptionBinary = 0;
inline constexpr uint8_t kOptionEcho = 1;
inline constexpr uint8_t kOptionSuppressGoAhead = 3;
inline constexpr uint8_t kOptionComPort = 44;

// A subnegotiation keeps at most this many bytes; a longer one is cut and marked truncated
// (its remaining bytes are read and dropped until it ends).
inline constexpr size_t kMaxSubnegotiation = 64;

struct TelnetEvent {
    enum class Kind {
        Negotiation,     // IAC verb option: `verb` is kWill/kWont/kDo/kDont
        Subnegotiation,  // IAC SB option payload IAC SE: `payload` undoubled
        Command,         // IAC and any other command byte (`verb`), such as NOP
    };
    Kind kind = Kind::Command;
    uint8_t verb = 0;
    uint8_t option = 0;
    std::vector<uint8_t> payload;
    // The subnegotiation was longer than kMaxSubnegotiation, or ended by a command other than
    // SE: its payload is not the whole message.
    bool truncated = false;
    bool operator==(const TelnetEvent&) const = default;
};

// Splits received bytes into data and events. State carries over between Feed calls, so a
// command split across two reads decodes whole. Memory stays bounded whatever arrives.
class TelnetDecoder {
  public:
    // Appends the data bytes of `in` to `data` (IAC IAC as one 0xFF) and its Telnet
    // messages to `events`, in order.
    void Feed(std::span<const uint8_t> in, std::vector<uint8_t>& data,
              std::vector<TelnetEvent>& events);
    // Forgets any half-received command (a new connection).
    void Reset();

  private:
    enum class State { Data, Iac, Verb, SbOption, SbData, SbIac };
    void EndSubnegotiation(std::vector<TelnetEvent>& events, bool truncated);

    State m_state = State::Data;
    uint8_t m_verb = 0;
    TelnetEvent m_sb;
    bool m_sbOverflow = false;
};

// `data` with every 0xFF doubled, ready to send.
std::vector<uint8_t> EscapeIac(std::span<const uint8_t> data);
// IAC verb option.
std::vector<uint8_t> Negotiation(uint8_t verb, uint8_t option);
// IAC SB option payload IAC SE, with 0xFF in the payload doubled.
std::vector<uint8_t> Subnegotiation(uint8_t option, std::span<const uint8_t> payload);

}  // namespace vantori::telnet
