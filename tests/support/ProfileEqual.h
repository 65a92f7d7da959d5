// Whether two meter profiles say the same, key for key, and the first difference in words:
// for round trips of profile files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "protocol/MeterProfile.h"

namespace vantori::test {

// Compares the header values first, then the two lists entry by entry, and returns at the first
// mismatch, so later differences stay unreported. A member not compared here can differ unnoticed,
// so a new profile key needs its own check.
inline testing::AssertionResult SameProfile(const MeterProfile& a, const MeterProfile& b) {
    if (a.name != b.name)
        return testing::AssertionFailure() << "name " << a.name << " vs " << b.name;
    if (a.varnoAssumed != b.varnoAssumed || a.pointRule != b.pointRule)
        return testing::AssertionFailure() << "varno_assumed or point_rule differ";
    if (a.unit != b.unit)
        return testing::AssertionFailure() << "unit " << a.unit << " vs " << b.unit;
    // Must come before the loops, which index b by a's sizes: with 3 entries against 2, b's index
    // 2 would be out of bounds.
    if (a.varno.size() != b.varno.size() || a.registers.size() != b.registers.size())
        return testing::AssertionFailure() << "field counts differ";
    // Entries are matched by position, so the same fields in another order count as different.
    for (size_t i = 0; i < a.varno.size(); ++i) {
        const VarnoField& x = a.varno[i];
        const VarnoField& y = b.varno[i];
        if (x.reply != y.reply || x.name != y.name || x.offset != y.offset || x.width != y.width ||
            x.order != y.order || x.isSigned != y.isSigned || x.meaning != y.meaning ||
            x.unit != y.unit)
            return testing::AssertionFailure() << "varno field " << i << " (" << x.name << ")";
    }
    // The index counts from 0 and the name is a's: a mismatch in the second entry reads "register
    // 1".
    for (size_t i = 0; i < a.registers.size(); ++i) {
        const RegisterEntry& x = a.registers[i];
        const RegisterEntry& y = b.registers[i];
        if (x.reg != y.reg || x.name != y.name || x.format != y.format || x.words != y.words ||
            x.meaning != y.meaning || x.unit != y.unit)
            return testing::AssertionFailure() << "register " << i << " (" << x.name << ")";
    }
    return testing::AssertionSuccess();
}

}  // namespace vantori::test
