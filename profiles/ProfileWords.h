// The words a profile file uses for each of MeterProfile's enumerations, one table each, read
// and written from the same rows so the reader and the writer never disagree.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/MeterProfile.h"

namespace vantori::profile_words {

template <typename E, size_t N>
using Words = std::array<std::pair<E, std::string_view>, N>;

inline constexpr Words<PointRule, 3> kPointRules{{
    {PointRule::None, "none"},
    {PointRule::PMinusOne, "p-1"},
    {PointRule::FiveMinusP, "5-p"},
}};

inline constexpr Words<VarnoReplyKind, 2> kReplyKinds{{
    {VarnoReplyKind::Scan, "scan"},
    {VarnoReplyKind::Info, "info"},
}};

inline constexpr Words<ByteOrder, 2> kByteOrders{{
    {ByteOrder::LittleEndian, "little"},
    {ByteOrder::BigEndian, "big"},
}};

inline constexpr Words<FieldMeaning, 7> kMeanings{{
    {FieldMeaning::Measurement, "measurement"},
    {FieldMeaning::Point, "point"},
    {FieldMeaning::Range, "range"},
    {FieldMeaning::Rate, "rate"},
    {FieldMeaning::Baud, "baud"},
    {FieldMeaning::Model, "model"},
    {FieldMeaning::Other, "other"},
}};

inline constexpr Words<RegisterFormat, 6> kFormats{{
    {RegisterFormat::S16, "s16"},
    {RegisterFormat::U16, "u16"},
    {RegisterFormat::S32, "s32"},
    {RegisterFormat::U32, "u32"},
    {RegisterFormat::Float32, "float32"},
    {RegisterFormat::Hex, "hex"},
}};

inline constexpr Words<WordOrder, 2> kWordOrders{{
    {WordOrder::HighFirst, "high-first"},
    {WordOrder::LowFirst, "low-first"},
}};

template <typename E, size_t N>
std::optional<E> ByWord(const Words<E, N>& words, std::string_view word) {
    for (const auto& [value, w] : words) {
        if (w == word)
            return value;
    }
    return std::nullopt;
}

template <typename E, size_t N>
std::string_view WordOf(const Words<E, N>& words, E value) {
    for (const auto& [v, w] : words) {
        if (v == value)
            return w;
    }
    return words[0].second;
}

// The words for a message: "little or big", "none, p-1 or 5-p".
template <typename E, size_t N>
std::string WordList(const Words<E, N>& words) {
    std::string list;
    for (size_t i = 0; i < N; ++i) {
        if (i > 0)
            list += i + 1 == N ? " or " : ", ";
        list += words[i].second;
    }
    return list;
}

// Whether a register of `format` takes two registers.
inline bool TakesTwoRegisters(RegisterFormat format) {
    return format == RegisterFormat::S32 || format == RegisterFormat::U32 ||
           format == RegisterFormat::Float32;
}

}  // namespace vantori::profile_words
