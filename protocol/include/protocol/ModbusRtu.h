// MODBUS-RTU as both ends see it: a server taking requests apart and answering them, a client
// judging the reply to its request. The three functions the meters know, 03, 06 and 10, and
// 04 (read input registers), which other devices on the same bus answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantori {

inline constexpr uint8_t kModbusReadHolding = 0x03;
inline constexpr uint8_t kModbusReadInput = 0x04;
inline constexpr uint8_t kModbusWriteSingle = 0x06;
inline constexpr uint8_t kModbusWriteMultiple = 0x10;
// Set in the function code of an exception reply.
inline constexpr uint8_t kModbusExceptionBit = 0x80;

// The longest RTU frame, CRC included, that a serial line device has to take.
inline constexpr size_t kModbusMaxFrame = 256;

inline constexpr uint8_t kModbusIllegalFunction = 0x01;
inline constexpr uint8_t kModbusIllegalAddress = 0x02;
inline constexpr uint8_t kModbusIllegalValue = 0x03;

// Whether `frame` (at least 4 bytes) ends in the CRC-16 of the bytes before it, low byte first.
bool ModbusCrcOk(std::span<const uint8_t> frame);

struct ModbusRequest {
    uint8_t address = 0;
    uint8_t function = 0;
    uint16_t reg = 0;              // first register (03, 04, 06, 10)
    uint16_t count = 0;            // registers read or written (1 for 06)
    std::vector<uint16_t> values;  // values written (06: one, 10: count)
};

enum class ModbusRequestStatus {
    Ok,               // `request` holds a well-formed 03, 04, 06 or 10 request
    BadFrame,         // shorter than 4 bytes or a wrong CRC: a server stays silent
    UnknownFunction,  // CRC good, function not 03, 04, 06 or 10: answer exception 01
    BadLength,        // CRC good, but the length disagrees with the function: stay silent
    BadQuantity,      // 03, 04 or 10 with a count of 0 or above the limit, or 10 whose byte count
                      // is not twice the count: answer exception 03
};
struct DecodedModbusRequest {
    ModbusRequestStatus status = ModbusRequestStatus::BadFrame;
    ModbusRequest request;  // address and function are set for every status but BadFrame
};

// Takes apart one frame delimited by line silence, CRC included.
DecodedModbusRequest DecodeModbusRequest(std::span<const uint8_t> frame);

// Complete replies, CRC appended. A read reply answers 03 unless `function` says 04.
std::vector<uint8_t> BuildModbusReadReply(uint8_t address, std::span<const uint16_t> values,
                                          uint8_t function = kModbusReadHolding);
std::vector<uint8_t> BuildModbusWriteSingleReply(uint8_t address, uint16_t reg, uint16_t value);
std::vector<uint8_t> BuildModbusWriteMultipleReply(uint8_t address, uint16_t reg, uint16_t count);
std::vector<uint8_t> BuildModbusException(uint8_t address, uint8_t function, uint8_t code);

// The full length, CRC included, of a reply that begins with `bytes`, once enough of it has
// arrived to tell (2 bytes for an exception or a write, 3 for a read); nullopt before, or when
// the function is none of 03, 04, 06, 10 and has no exception bit.
std::optional<size_t> ModbusReplyLength(std::span<const uint8_t> bytes);

// How many more bytes a reply that begins with `bytes` needs before it can be whole: up to 5
// (the shortest reply, an exception) until its length is known, then the rest of that length;
// at least 1 (also for a reply already whole or longer).
size_t ModbusBytesToAwait(std::span<const uint8_t> bytes);

// The standard name of an exception code ("illegal data address"), or "unknown exception".
std::string_view ModbusExceptionName(uint8_t code);

enum class ModbusVerdict {
    Valid,          // CRC good, same address and function
    Exception,      // CRC good, same address, function with bit 7 set: see `exceptionCode`
    BadCrc,         // the CRC fails (or the reply is shorter than 4 bytes)
    WrongAddress,   // CRC good but another address answered
    WrongFunction,  // CRC good but the function is neither the request's nor its exception
};
struct ModbusReplyCheck {
    ModbusVerdict verdict = ModbusVerdict::BadCrc;
    uint8_t exceptionCode = 0;
};
// Judges a complete `reply` (CRC included) to `request` (with or without its CRC).
ModbusReplyCheck CheckModbusReply(std::span<const uint8_t> request, std::span<const uint8_t> reply);

}  // namespace vantori
