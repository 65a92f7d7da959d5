// What a judged reply says, field by field, as far as the command set tells: the registers
// the commands read and write by name, a VARNO reply's length and address with its data raw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/TransactionTracker.h"

namespace vantori {

struct ReplyField {
    std::string name;               // short English key, stable for machine output ("baud")
    std::string text;               // the value's machine key ("9600", "2", "I.10A", "1234")
    std::optional<int64_t> raw;     // the number behind the text, where there is one
    const char* caption = nullptr;  // the names table's source caption for people ("第 2 位"),
                                    // which the window translates; nullptr: `text` is shown
};

// The fields of one holding register's value, named by its number: 0x0000 read
// "measurement" (signed 16-bit), written "address"; 0x0001 "baud" (code 5..1 as 9600..115200);
// 0x0002 "model" (hexadecimal); 0x0003 "rate" and 0x0005 "point" (the code, captioned as the
// radios); 0x0004 "range" (the range list's item); 0x0010 "display_value" (signed 16-bit);
// 0x0011 "display_value_high"; any other "reg_NNNN" (hexadecimal number) with its value.
// A code outside its table keeps its name, with the text "code N".
ReplyField RegisterField(uint16_t reg, uint16_t value, bool written);

class ReplyDecoder {
  public:
    // `pointCode`: a decimal-point code already in force, as PointCode() gave it earlier
    // (a row decoded again later decodes as it did when it arrived).
    explicit ReplyDecoder(std::optional<uint16_t> pointCode = {}) : m_pointCode(pointCode) {}

    // The fields of a reply judged Valid (MODBUS-RTU: read 03 and write 06/10 against their
    // request, read 04 as one "input_NNNN" field per input register with its value;
    // request; VARNO: "length", "address", "data" as hexadecimal bytes) or Exception
    // ("exception" with its standard name). Any other verdict, or a function other than
    // 03, 04, 06, 10, gives no field. Registers 0x0010 and 0x0011 read or written together make
    // one 32-bit "display_value". A read of 0x0000 while a decimal-point code is known adds
    // "point_in_force" with that code, captioned as its radio.
    std::vector<ReplyField> Decode(const Transaction& t);

    // The decimal-point code last read from register 0x0005 in a valid reply, or nullopt.
    std::optional<uint16_t> PointCode() const { return m_pointCode; }

  private:
    std::optional<uint16_t> m_pointCode;
};

}  // namespace vantori
