// The words of the reading strip: a judged reply as its meter profile reads it, in the window's
// language. Kept apart from the widget so the words are checked without a window.
#pragma once

#include <QString>
#include <functional>

#include "protocol/CommandSet.h"
#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"

namespace reading {

// A scaled measurement with as many decimals as the point rule gives the code `point`
// ("13.87"); under PointRule::None, or without a code in 1..5, the count as it is.
QString ScaledText(double scaled, vantori::PointRule rule, std::optional<uint16_t> point);

// One field as a person reads it: codes by the captions of the window's radios and range list
// ("第 2 位", "I.10A"), a model in hexadecimal, anything else as its number.
QString FieldText(const vantori::ReadingField& field);

// `value` followed by its unit ("138.7 V"); `value` alone where no unit is stated.
QString ValueWithUnit(const QString& value, const std::string& unit);

struct ReadingLine {
    const vantori::Transaction* transaction = nullptr;
    const vantori::Reading* reading = nullptr;
    const vantori::MeterProfile* profile = nullptr;
    vantori::Language language = vantori::Language::Chinese;
    QString command;  // the command's caption, empty for a frame that is none
    QString time;     // when the reply was judged, as shown
};

// "读数 13.87（计数 1387，第 3 位，I.10A）· 有效 · 12 ms · 地址 07 · 扫描数据 · 14:03:22", or the
// get-information fields by their profile names in place of the reading; a stream's later frame
// gives its interval ("间隔 100 ms") in place of the round trip; a VARNO reading under an
// assumed layout says so.
QString ReadingLineText(const ReadingLine& line);

}  // namespace reading
