// The verdicts' words for the transaction log, the cli and machine output.
#include <cstdio>
#include <string>
#include <string_view>

#include "protocol/ModbusRtu.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

// The key depends on the verdict alone, not on a language. Each view refers to a string literal,
// so it stays valid for the whole run and the caller has nothing to keep alive.
std::string_view VerdictKey(Verdict verdict) {
    switch (verdict) {
        case Verdict::Valid:
            return "valid";
        case Verdict::Exception:
            return "exception";
        case Verdict::BadCrc:
            return "bad_crc";
        case Verdict::BadSum:
            return "bad_sum";
        case Verdict::WrongAddress:
            return "wrong_address";
        case Verdict::WrongFunction:
            return "wrong_function";
        case Verdict::WrongCode:
            return "wrong_code";
        case Verdict::BadLength:
            return "bad_length";
        case Verdict::NoEcho:
            return "no_echo";
        case Verdict::Truncated:
            return "truncated";
        case Verdict::Unsolicited:
            return "unsolicited";
        case Verdict::NoReply:
            return "no_reply";
        case Verdict::WrongTransaction:
            return "wrong_transaction";
        case Verdict::BadProtocolId:
            return "bad_protocol_id";
        case Verdict::BadMbapLength:
            return "bad_mbap_length";
    }
    // Reached only by a value that matches none of the cases above.
    return "unknown";
}

namespace {

// Covers codes 01 to 06; any other code, 00 included, gives an empty view, which ExceptionText
// takes as "no name".
std::string_view ChineseExceptionName(uint8_t code) {
    switch (code) {
        case 0x01:
            return "非法功能";
        case 0x02:
            return "非法数据地址";
        case 0x03:
            return "非法数据值";
        case 0x04:
            return "从站设备故障";
        case 0x05:
            return "确认";
        case 0x06:
            return "从站设备忙";
        default:
            return {};
    }
}

// Builds the word, the code as two hexadecimal digits and, where there is one, the name: code 0x02
// in Chinese gives "异常 02 非法数据地址", while 0x0B in English stays "exception 0B".
std::string ExceptionText(uint8_t code, Language language) {
    // Two digits and the terminating zero take three bytes; a uint8_t never prints more than "FF".
    char number[4];
    std::snprintf(number, sizeof number, "%02X", code);
    std::string text = language == Language::Chinese ? "异常 " : "exception ";
    text += number;
    std::string_view name;
    if (language == Language::Chinese) {
        name = ChineseExceptionName(code);
    } else if (code <= 0x06) {
        // Beyond 06 the standard names are for gateways and memory, not for a meter.
        name = ModbusExceptionName(code);
    }
    // The fallback name is recognized by its exact wording, so this literal has to change together
    // with that text; otherwise the phrase would be appended after the number.
    if (!name.empty() && name != "unknown exception") {
        text += ' ';
        text += name;
    }
    return text;
}

}  // namespace

// Reads the exception code only for Verdict::Exception; every other text follows from the verdict
// and language alone. Any language but Chinese gets the English words.
std::string VerdictText(const Transaction& t, Language language) {
    const bool zh = language == Language::Chinese;
    switch (t.verdict) {
        case Verdict::Valid:
            return zh ? "有效" : "valid";
        case Verdict::Exception:
            return ExceptionText(t.exceptionCode, language);
        case Verdict::BadCrc:
            return zh ? "校验错误" : "bad CRC";
        // In Chinese this reads the same as BadCrc; VerdictKey still tells the two apart.
        case Verdict::BadSum:
            return zh ? "校验错误" : "bad sum";
        case Verdict::WrongAddress:
            return zh ? "地址错误" : "wrong address";
        case Verdict::WrongFunction:
            return zh ? "功能码错误" : "wrong function";
        case Verdict::WrongCode:
            return zh ? "应答码错误" : "wrong reply code";
        case Verdict::BadLength:
            return zh ? "长度错误" : "bad length";
        case Verdict::NoEcho:
            return zh ? "回显不符" : "no echo";
        case Verdict::Truncated:
            return zh ? "帧不完整" : "truncated";
        case Verdict::Unsolicited:
            return zh ? "多余数据" : "unsolicited";
        case Verdict::NoReply:
            return zh ? "无应答" : "no reply";
        case Verdict::WrongTransaction:
            return zh ? "事务号错误" : "wrong transaction id";
        case Verdict::BadProtocolId:
            return zh ? "协议号错误" : "bad protocol id";
        case Verdict::BadMbapLength:
            return zh ? "MBAP长度错误" : "bad MBAP length";
    }
    // A value outside the cases gives an empty string here, where VerdictKey gives "unknown".
    return {};
}

}  // namespace vantori
