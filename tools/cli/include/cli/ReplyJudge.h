// Waits for the reply to one command and judges it as the window's checks would: the VARNO
// sum, reply code F3 and address; the MODBUS-RTU CRC, address, function and exception.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/InterfaceMode.h"
#include "protocol/VarnoReader.h"

namespace vantori::cli {

enum class Verdict {
    Valid,      // a reply that passes every check
    Exception,  // MODBUS-RTU: a correct exception reply
    Invalid,    // a reply that fails a check (sum, CRC, code, address, function)
    Timeout,    // nothing but our own echo, or nothing at all
};

struct Judgement {
    Verdict verdict = Verdict::Timeout;
    std::string text;  // "valid sum", "valid CRC", "exception 02 (illegal data address)", ...
};

class ReplyJudge {
  public:
    // `sent` is the complete frame we wrote; `address` the meter's (nullopt in rs232, where
    // any address counts).
    ReplyJudge(InterfaceMode mode, std::vector<uint8_t> sent, std::optional<uint8_t> address);

    // Takes received bytes; returns the judgement once a reply is complete. An exact echo of
    // `sent` (an RS-485 adapter that hears itself) is passed over.
    std::optional<Judgement> Feed(std::span<const uint8_t> bytes);

    // Whether the bytes so far are exactly our own frame. A write-single reply repeats the
    // request byte for byte, so this may be the reply or an echo: the caller waits a short
    // while for more, and AtTimeout takes it as the reply if nothing follows.
    bool OwnFrameSoFar() const;

    // The judgement when the wait ends without a complete reply.
    Judgement AtTimeout(int timeoutMs) const;

  private:
    std::optional<Judgement> FeedVarno(std::span<const uint8_t> bytes);
    std::optional<Judgement> FeedModbus(std::span<const uint8_t> bytes);

    InterfaceMode m_mode;
    std::vector<uint8_t> m_sent;
    std::optional<uint8_t> m_address;
    VarnoReader m_varno;
    std::vector<uint8_t> m_modbus;  // MODBUS-RTU bytes after any echo
    bool m_echoSkipped = false;
};

}  // namespace vantori::cli
