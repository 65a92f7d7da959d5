/*
 * Looks up rows of the names tables by enum value, numeric code or text key, all through the one
 * linear search in Find. Most lookups report a miss as nullptr or an empty optional, but the
 * parity lookup falls back to a default row.
 */
#include "protocol/Names.h"

#include <ostream>

namespace vantori {
namespace {

// The first row of `table` whose `field` equals `value`, or nullptr.
template <class Row, class Field, class Value>
const Row* Find(std::span<const Row> table, Field Row::*field, const Value& value) {
    for (const Row& row : table) {
        if (row.*field == value)
            return &row;
    }
    return nullptr;
}

}  // namespace

const ModeNames* NamesOf(InterfaceMode mode) {
    return Find<ModeNames>(kModeNames, &ModeNames::mode, mode);
}

std::ostream& operator<<(std::ostream& out, InterfaceMode mode) {
    if (const ModeNames* names = NamesOf(mode))
        return out << names->key;
    // A mode without a row is still printed, as its number.
    return out << static_cast<int>(mode);
}

const ParityNames& NamesOf(Parity parity) {
    const ParityNames* names = Find<ParityNames>(kParityNames, &ParityNames::parity, parity);
    // The function returns a reference, so it needs some row even for an unknown parity. Callers
    // cannot tell that case from a real match on row 0.
    return names ? *names : kParityNames[0];
}

std::optional<InterfaceMode> ModeByKey(std::string_view key) {
    // Keys are compared exactly, so upper and lower case differ.
    if (const ModeNames* names = Find<ModeNames>(kModeNames, &ModeNames::key, key))
        return names->mode;
    return std::nullopt;
}

std::optional<Parity> ParityByKey(std::string_view key) {
    if (const ParityNames* names = Find<ParityNames>(kParityNames, &ParityNames::key, key))
        return names->parity;
    return std::nullopt;
}

// The result points into `table`, whose rows must outlive it.
const CodeNames* NamesOfCode(std::span<const CodeNames> table, uint16_t code) {
    return Find<CodeNames>(table, &CodeNames::code, code);
}

const RangeItem* RangeOfCode(uint16_t code) {
    return Find<RangeItem>(kRangeItems, &RangeItem::code, code);
}

}  // namespace vantori
