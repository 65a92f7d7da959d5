#include "protocol/Names.h"

#include <ostream>

namespace vantori {

const ModeNames* NamesOf(InterfaceMode mode) {
    for (const ModeNames& names : kModeNames) {
        if (names.mode == mode)
            return &names;
    }
    return nullptr;
}

std::ostream& operator<<(std::ostream& out, InterfaceMode mode) {
    if (const ModeNames* names = NamesOf(mode))
        return out << names->key;
    return out << static_cast<int>(mode);
}

const ParityNames& NamesOf(Parity parity) {
    for (const ParityNames& names : kParityNames) {
        if (names.parity == parity)
            return names;
    }
    return kParityNames[0];
}

std::optional<InterfaceMode> ModeByKey(std::string_view key) {
    for (const ModeNames& names : kModeNames) {
        if (names.key == key)
            return names.mode;
    }
    return std::nullopt;
}

std::optional<Parity> ParityByKey(std::string_view key) {
    for (const ParityNames& names : kParityNames) {
        if (names.key == key)
            return names.parity;
    }
    return std::nullopt;
}

const CodeNames* NamesOfCode(std::span<const CodeNames> table, uint16_t code) {
    for (const CodeNames& names : table) {
        if (names.code == code)
            return &names;
    }
    return nullptr;
}

const RangeItem* RangeOfCode(uint16_t code) {
    for (const RangeItem& item : kRangeItems) {
        if (item.code == code)
            return &item;
    }
    return nullptr;
}

}  // namespace vantori
