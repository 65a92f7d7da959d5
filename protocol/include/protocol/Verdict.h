// What a reply was worth, as the transaction tracker judges it, and the groups every count
// and every filter of verdicts uses.
#pragma once

#include <string_view>

namespace vantori {

enum class Verdict {
    Valid,          // MODBUS: CRC, address, function, length and echo agree with the request.
                    // VARNO: sum good, reply code F3, in RS485 mode the address that was sent
                    // (when the request's body carried an address and the 80 marker)
    Exception,      // MODBUS: the meter refused the request; see Transaction::exceptionCode
    BadCrc,         // MODBUS: the CRC fails
    BadSum,         // VARNO: the sum fails
    WrongAddress,   // another address answered
    WrongFunction,  // MODBUS: neither the request's function nor its exception
    WrongCode,      // VARNO: the reply code is not F3
    BadLength,      // MODBUS: the byte count or length does not fit the request
    NoEcho,         // MODBUS: a write reply that does not repeat the register and value/count
    Truncated,      // the reply's header (VARNO length, MODBUS function and byte count)
                    // promised more bytes than came before silence; MODBUS: under 4 bytes
    Unsolicited,    // bytes that arrived while no request was outstanding, or bytes of a
                    // stream that hold no frame header
    NoReply,        // nothing (VARNO: no frame header) within the timeout
    // Modbus TCP: the reply's MBAP header disagrees with the request.
    WrongTransaction,  // another transaction id (a late or a stray reply)
    BadProtocolId,     // a protocol id other than 0
    BadMbapLength,     // a length field under 2 or over 254 (an ADU over 260 bytes)
};

// The kinds of verdict a person tells apart: the log's counters and its filter.
enum class VerdictGroup {
    Valid,        // Valid
    Exception,    // Exception
    Checksum,     // BadCrc, BadSum
    Timeout,      // NoReply
    OtherError,   // every other verdict on a request
    Unsolicited,  // bytes nobody asked for
};

VerdictGroup GroupOf(Verdict verdict);

// A stable English key for machine output ("valid", "bad_crc", "no_reply", ...).
std::string_view VerdictKey(Verdict verdict);

}  // namespace vantori
