/*
 * Checks how the text of an address box is read, stepped by its arrows and written back. The
 * interface mode decides the reading: RS485 text is decimal, MODBUS text is hexadecimal, and RS232
 * needs no address at all. Most tests walk a table of input and expected result, and print the
 * input on a mismatch so that the failing row can be found. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "numtext/DecimalText.h"
#include "protocol/Address.h"

namespace vantori {
namespace {

// Blanks before the number are skipped, one sign is taken, and digits are read up to the first
// other character, so "0x10" gives 0 and "1 2" gives 1. Without a digit right after the sign there
// is no value, as in "- 5". Numbers too large for 32 bits stop at the nearest limit instead of
// wrapping.
TEST(LeadingInt, ReadsLikeTheDataExchange) {
    const std::pair<std::string, std::optional<int32_t>> cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"  7", 7},
        {"\t-5", -5},
        {"+3", 3},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"- 5", std::nullopt},
        {"0x10", 0},
        {"007", 7},
        {"1 2", 1},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseLeadingInt(text), value) << text;
}

// What a user typing a decimal address into the hexadecimal MODBUS-RTU box may have meant.
TEST(DeviceAddress, DecimalReadingOfAModbusAddress) {
    // Only two or three plain digits with a value up to 247 give an answer: "42" may have meant
    // 42, though the box reads it as 0x42, which is 66. "9" and "07" give none, being the same
    // number in both bases. Blanks are not trimmed here, so " 42" gives none either.
    const std::pair<std::string, std::optional<uint8_t>> cases[] = {
        {"42", 42},
        {"10", 10},
        {"247", 247},
        {"099", 99},
        {"9", std::nullopt},
        {"07", std::nullopt},
        {"248", std::nullopt},
        {"2A", std::nullopt},
        {"0x42", std::nullopt},
        {"4 2", std::nullopt},
        {"", std::nullopt},
        {"1000", std::nullopt},
        {" 42", std::nullopt},
    };
    for (const auto& [text, meant] : cases)
        EXPECT_EQ(DecimalReadingOfModbusAddress(text), meant) << text;
}

TEST(DeviceAddress, PerMode) {
    // The address is compared in every row, so it must be 0 whenever the status is not Ok.
    struct Case {
        InterfaceMode mode;
        std::string text;
        AddressStatus status;
        uint8_t address;
    };
    // RS485 takes 1 to 100 and ignores what follows the digits, so "12abc" is 12. MODBUS takes 01
    // to F7, one or two hexadecimal digits in either case; blanks around them are dropped, but the
    // rest must all be digits. "10" is therefore 10 in one mode and 16 in the other. A box holding
    // only blanks is Invalid, not Empty.
    const Case cases[] = {
        {InterfaceMode::MODE_RS232, "", AddressStatus::NotNeeded, 0},
        {InterfaceMode::MODE_RS232, "anything", AddressStatus::NotNeeded, 0},
        {InterfaceMode::MODE_RS485, "", AddressStatus::Empty, 0},
        {InterfaceMode::MODE_RS485, "0", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_RS485, "101", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_RS485, "-5", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_RS485, "abc", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_RS485, "99999999999", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_RS485, "12abc", AddressStatus::Ok, 12},
        {InterfaceMode::MODE_RS485, "100", AddressStatus::Ok, 100},
        {InterfaceMode::MODE_RS485, " 1", AddressStatus::Ok, 1},
        {InterfaceMode::MODE_RS485, "10", AddressStatus::Ok, 10},
        {InterfaceMode::MODE_MODBUS, "", AddressStatus::Empty, 0},
        {InterfaceMode::MODE_MODBUS, "F7", AddressStatus::Ok, 0xF7},
        {InterfaceMode::MODE_MODBUS, "f7", AddressStatus::Ok, 0xF7},
        {InterfaceMode::MODE_MODBUS, "a", AddressStatus::Ok, 0x0A},
        {InterfaceMode::MODE_MODBUS, "10", AddressStatus::Ok, 0x10},
        {InterfaceMode::MODE_MODBUS, " 01 ", AddressStatus::Ok, 0x01},
        {InterfaceMode::MODE_MODBUS, "F8", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_MODBUS, "00", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_MODBUS, "1 2", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_MODBUS, "0x01", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_MODBUS, "  ", AddressStatus::Invalid, 0},
        {InterfaceMode::MODE_MODBUS, "123", AddressStatus::Invalid, 0},
    };
    for (const auto& c : cases) {
        const AddressCheck check = CheckDeviceAddress(c.mode, c.text);
        EXPECT_EQ(check.status, c.status) << c.mode << " '" << c.text << "'";
        EXPECT_EQ(check.address, c.address) << c.mode << " '" << c.text << "'";
    }
}

TEST(AddressSpin, StepsAndWrapsOnlyAtTheEnds) {
    // A proposed change of -1 is the up arrow, +1 the down arrow.
    struct Case {
        InterfaceMode mode;
        std::string text;
        int change;
        std::string result;
        // Set for nine hexadecimal digits, more than 32 bits can hold; the step then starts from
        // 0, giving "01" upwards and "FFFFFFFF" downwards.
        bool tooLong;
    };
    // Wrapping happens only from the exact end: F7 goes up to 01, and 01 down to F7. A value
    // already outside the range just moves by one, so 150 becomes 151 or 149. The sums are
    // unsigned 32-bit: "0" steps down to 4294967295, and "-5" counts as 4294967291, so one up is
    // 4294967292. An empty box gives "01" even for the down arrow, unlike a box holding "0".
    const Case cases[] = {
        {InterfaceMode::MODE_MODBUS, "", -1, "01", false},
        {InterfaceMode::MODE_RS485, "", 1, "01", false},
        {InterfaceMode::MODE_MODBUS, "F7", -1, "01", false},
        {InterfaceMode::MODE_MODBUS, "01", 1, "F7", false},
        {InterfaceMode::MODE_MODBUS, "0a", -1, "0B", false},
        {InterfaceMode::MODE_MODBUS, "FF", -1, "100", false},
        {InterfaceMode::MODE_MODBUS, "00", 1, "FFFFFFFF", false},
        {InterfaceMode::MODE_MODBUS, "FFFFFFFF", -1, "00", false},
        {InterfaceMode::MODE_MODBUS, "123456789", -1, "01", true},
        {InterfaceMode::MODE_MODBUS, "123456789", 1, "FFFFFFFF", true},
        {InterfaceMode::MODE_MODBUS, "zz", -1, "01", false},
        {InterfaceMode::MODE_RS485, "100", -1, "01", false},
        {InterfaceMode::MODE_RS485, "1", 1, "100", false},
        {InterfaceMode::MODE_RS485, "7", -1, "08", false},
        {InterfaceMode::MODE_RS485, "150", -1, "151", false},
        {InterfaceMode::MODE_RS485, "150", 1, "149", false},
        {InterfaceMode::MODE_RS485, "0", 1, "4294967295", false},
        {InterfaceMode::MODE_RS485, "-5", -1, "4294967292", false},
        {InterfaceMode::MODE_RS232, "9", -1, "10", false},
        {InterfaceMode::MODE_RS485, "abc", -1, "01", false},
    };
    for (const auto& c : cases) {
        const AddressStep step = StepAddressText(c.mode, c.text, c.change);
        EXPECT_EQ(step.text, c.result) << c.mode << " '" << c.text << "' " << c.change;
        EXPECT_EQ(step.tooLong, c.tooLong) << c.text;
    }
}

// At least two digits are written, padded with a zero, and hexadecimal comes in capitals without a
// prefix, a form that CheckDeviceAddress accepts.
TEST(Address, AddressesAsTheBoxWritesThem) {
    EXPECT_EQ(FormatDeviceAddress(InterfaceMode::MODE_RS485, 5), "05");
    EXPECT_EQ(FormatDeviceAddress(InterfaceMode::MODE_RS485, 100), "100");
    EXPECT_EQ(FormatDeviceAddress(InterfaceMode::MODE_MODBUS, 0x34), "34");
    EXPECT_EQ(FormatDeviceAddress(InterfaceMode::MODE_MODBUS, 0xF7), "F7");
}

}  // namespace
}  // namespace vantori
