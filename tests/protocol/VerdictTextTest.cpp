// The verdict's words: short ones for people in either language, stable keys for machines.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "protocol/TransactionTracker.h"

namespace vantori {
namespace {

// One row of the table: the verdict and exception code to put into a Transaction, and the exact
// words expected in each language. Rows whose verdict is not Exception leave the code at 0.
struct TextCase {
    Verdict verdict;
    uint8_t exceptionCode;
    const char* english;
    const char* chinese;
};

// An exception's code is shown as two upper-case hexadecimal digits. Codes 01 to 06 have a name
// after the number, while 07 and AB show the number alone. BadCrc and BadSum share one Chinese
// text, so only the English tells them apart.
TEST(VerdictText, ShortWordsInBothLanguages) {
    const std::vector<TextCase> cases{
        {Verdict::Valid, 0, "valid", "有效"},
        {Verdict::Exception, 0x01, "exception 01 illegal function", "异常 01 非法功能"},
        {Verdict::Exception, 0x02, "exception 02 illegal data address", "异常 02 非法数据地址"},
        {Verdict::Exception, 0x03, "exception 03 illegal data value", "异常 03 非法数据值"},
        {Verdict::Exception, 0x04, "exception 04 server device failure", "异常 04 从站设备故障"},
        {Verdict::Exception, 0x05, "exception 05 acknowledge", "异常 05 确认"},
        {Verdict::Exception, 0x06, "exception 06 server device busy", "异常 06 从站设备忙"},
        {Verdict::Exception, 0x07, "exception 07", "异常 07"},
        {Verdict::Exception, 0xAB, "exception AB", "异常 AB"},
        {Verdict::BadCrc, 0, "bad CRC", "校验错误"},
        {Verdict::BadSum, 0, "bad sum", "校验错误"},
        {Verdict::WrongAddress, 0, "wrong address", "地址错误"},
        {Verdict::WrongFunction, 0, "wrong function", "功能码错误"},
        {Verdict::WrongCode, 0, "wrong reply code", "应答码错误"},
        {Verdict::BadLength, 0, "bad length", "长度错误"},
        {Verdict::NoEcho, 0, "no echo", "回显不符"},
        {Verdict::Truncated, 0, "truncated", "帧不完整"},
        {Verdict::Unsolicited, 0, "unsolicited", "多余数据"},
        {Verdict::NoReply, 0, "no reply", "无应答"},
        {Verdict::WrongTransaction, 0, "wrong transaction id", "事务号错误"},
        {Verdict::BadProtocolId, 0, "bad protocol id", "协议号错误"},
        {Verdict::BadMbapLength, 0, "bad MBAP length", "MBAP长度错误"},
    };
    for (const TextCase& c : cases) {
        // A fresh Transaction for each row, so no code carries over from the row before. The other
        // fields keep their defaults, so the words must follow from these two.
        Transaction t;
        t.verdict = c.verdict;
        t.exceptionCode = c.exceptionCode;
        EXPECT_EQ(VerdictText(t, Language::English), c.english);
        EXPECT_EQ(VerdictText(t, Language::Chinese), c.chinese);
    }
}

// A key depends on the verdict alone: every exception gives "exception", whatever its code. Unlike
// the Chinese words, the keys keep BadCrc and BadSum apart.
TEST(VerdictText, StableKeysForMachineOutput) {
    const std::vector<std::pair<Verdict, const char*>> cases{
        {Verdict::Valid, "valid"},
        {Verdict::Exception, "exception"},
        {Verdict::BadCrc, "bad_crc"},
        {Verdict::BadSum, "bad_sum"},
        {Verdict::WrongAddress, "wrong_address"},
        {Verdict::WrongFunction, "wrong_function"},
        {Verdict::WrongCode, "wrong_code"},
        {Verdict::BadLength, "bad_length"},
        {Verdict::NoEcho, "no_echo"},
        {Verdict::Truncated, "truncated"},
        {Verdict::Unsolicited, "unsolicited"},
        {Verdict::NoReply, "no_reply"},
        {Verdict::WrongTransaction, "wrong_transaction"},
        {Verdict::BadProtocolId, "bad_protocol_id"},
        {Verdict::BadMbapLength, "bad_mbap_length"},
    };
    // EXPECT rather than ASSERT, so one wrong key does not hide the rows after it.
    for (const auto& [verdict, key] : cases)
        EXPECT_EQ(VerdictKey(verdict), key);
}

}  // namespace
}  // namespace vantori
