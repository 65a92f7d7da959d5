/*
 * Runs ParseAddressList over two tables of typed text, one of lists it accepts and one of lists it
 * refuses. The mode decides how the digits are read and where the addresses end: MODBUS items are
 * hexadecimal up to F7, RS485 items decimal up to 100. A list is taken whole or not at all, so one
 * bad item leaves no addresses.
 */
#include <gtest/gtest.h>

#include "protocol/AddressList.h"

namespace vantori {
namespace {

using M = InterfaceMode;

TEST(AddressList, ItemsAndRangesInTheModesNumberBase) {
    // Text that is empty or holds only separators is a good list with no addresses, not an error.
    const std::tuple<M, std::string_view, std::vector<uint8_t>> cases[] = {
        {M::MODE_MODBUS, "01-05, 0A 10", {1, 2, 3, 4, 5, 0x0A, 0x10}},
        {M::MODE_MODBUS, "0x0f,F7", {0x0F, 0xF7}},
        {M::MODE_MODBUS, "3 1-4", {3, 1, 2, 4}},  // each address once, first place kept
        {M::MODE_MODBUS, "", {}},
        {M::MODE_MODBUS, " , ", {}},
        {M::MODE_RS485, "1-3,12 100", {1, 2, 3, 12, 100}},
        {M::MODE_RS485, "10", {10}},  // decimal: ten, not sixteen
    };
    for (const auto& [mode, text, addresses] : cases) {
        const AddressList list = ParseAddressList(mode, text);
        EXPECT_TRUE(list.Ok()) << text << ": " << list.bad;
        EXPECT_EQ(list.addresses, addresses) << text;
    }
}

TEST(AddressList, TheFirstBadItemIsNamed) {
    // The same text can be good in one mode and bad in another: 100 is 0x100, or 256, in MODBUS
    // and so past 247, while RS485 reads it as its highest address.
    const std::tuple<M, std::string_view, std::string_view> cases[] = {
        {M::MODE_MODBUS, "01 F8", "F8"},        // above 247
        {M::MODE_MODBUS, "00", "00"},           // broadcast is no meter
        {M::MODE_MODBUS, "05-02 G1", "05-02"},  // backwards
        {M::MODE_MODBUS, "1-", "1-"},
        {M::MODE_MODBUS, "-3", "-3"},
        {M::MODE_MODBUS, "1-2-3", "1-2-3"},
        {M::MODE_MODBUS, "0x", "0x"},
        {M::MODE_MODBUS, "100", "100"},
        {M::MODE_RS485, "0A", "0A"},  // hexadecimal where decimal is asked
        {M::MODE_RS485, "101", "101"},
        {M::MODE_RS485, "+5", "+5"},
        {M::MODE_RS232, "1", "1"},
    };
    for (const auto& [mode, text, bad] : cases) {
        const AddressList list = ParseAddressList(mode, text);
        EXPECT_EQ(list.bad, bad) << text;
        // In "01 F8" the 01 is good by itself, yet it is dropped along with the bad item.
        EXPECT_TRUE(list.addresses.empty()) << text;
    }
}

}  // namespace
}  // namespace vantori
