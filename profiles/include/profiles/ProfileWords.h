// The words a profile file uses for each of MeterProfile's enumerations, one table each, read
// and written from the same rows so the reader and the writer never disagree.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "profiles/TomlText.h"
#include "protocol/MeterProfile.h"

namespace vantori::profile_words {

using toml_text::ByWord;
using toml_text::WordOf;
using toml_text::Words;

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

}  // namespace vantori::profile_words
