/*
 * Turns a judged transaction, the reading taken from it and the profile in force into one line of
 * text joined by " · ". ReadingLineText collects the parts in display order and leaves out those
 * that have nothing to say, so no separator stands beside a gap. Numbers go through ScaledText and
 * coded fields through FieldText, which looks captions up in the protocol tables and falls back to
 * the bare code. Nothing is kept between calls: the result depends on the arguments and the
 * translation installed at that moment.
 */
#include "reading/ReadingText.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>

#include "protocol/Address.h"
#include "protocol/Names.h"
#include "protocol/TransactionFacts.h"

namespace reading {

namespace {
// The strip's words share its translation context.
class Words {
    Q_DECLARE_TR_FUNCTIONS(reading::ReadingStrip)
};

// A caption of the window's radios, in the window's language.
QString Caption(const char* caption) {
    return QCoreApplication::translate(vantori::kCaptionContext, caption);
}

QString CodeCaption(std::span<const vantori::CodeNames> table, int64_t code) {
    // The range is checked before the cast: narrowed to 16 bits, 65537 would become 1 and take
    // that code's caption.
    if (code >= 0 && code <= 0xFFFF)
        if (const auto* names = vantori::NamesOfCode(table, static_cast<uint16_t>(code)))
            return Caption(names->caption);
    return Words::tr("代码 %1").arg(code);
}

// Decimals the point rule gives code `point`; nullopt when the count is shown as it is.
std::optional<int> Decimals(vantori::PointRule rule, std::optional<uint16_t> point) {
    // Codes 1 to 5 keep both formulas below within 0 to 4 decimals. Code 2 gives 1 under PMinusOne
    // and 3 under FiveMinusP.
    if (!point || *point < 1 || *point > 5)
        return std::nullopt;
    switch (rule) {
        case vantori::PointRule::None:
            return std::nullopt;
        case vantori::PointRule::PMinusOne:
            return *point - 1;
        case vantori::PointRule::FiveMinusP:
            return 5 - *point;
    }
    return std::nullopt;
}
}  // namespace

QString ScaledText(double scaled, vantori::PointRule rule, std::optional<uint16_t> point) {
    // Fixed decimals keep trailing zeros: 13.8 at code 3 under PMinusOne reads "13.80". Whole
    // numbers without a rule are printed as integers, since seven significant digits would turn
    // 12345678 into an exponent form. The 1e15 limit keeps the cast in range and sends infinity to
    // the general format.
    if (const auto decimals = Decimals(rule, point))
        return QString::number(scaled, 'f', *decimals);
    // A count, or a float32 register as it came.
    if (std::trunc(scaled) == scaled && std::abs(scaled) < 1e15)
        return QString::number(static_cast<qlonglong>(scaled));
    return QString::number(scaled, 'g', 7);
}

QString ValueWithUnit(const QString& value, const std::string& unit) {
    if (unit.empty())
        return value;
    return value + QLatin1Char(' ') + QString::fromStdString(unit);
}

QString FieldText(const vantori::ReadingField& field) {
    using vantori::FieldMeaning;
    switch (field.meaning) {
        case FieldMeaning::Point:
            return CodeCaption(vantori::kPointNames, field.raw);
        case FieldMeaning::Rate:
            return CodeCaption(vantori::kRateNames, field.raw);
        case FieldMeaning::Baud:
            return CodeCaption(vantori::kMeterBaudNames, field.raw);
        case FieldMeaning::Range:
            if (field.raw >= 0 && field.raw <= 0xFFFF)
                if (const auto* item = vantori::RangeOfCode(static_cast<uint16_t>(field.raw)))
                    return QString::fromLatin1(item->name.data(), qsizetype(item->name.size()));
            return Words::tr("代码 %1").arg(field.raw);
        case FieldMeaning::Model:
            // Four is a minimum width: 0x1a reads "001A", and a longer value is not cut.
            return QStringLiteral("%1").arg(field.raw, 4, 16, QLatin1Char('0')).toUpper();
        case FieldMeaning::Measurement:
        case FieldMeaning::Other:
            break;
    }
    return ScaledText(field.value, vantori::PointRule::None, std::nullopt);
}

// The three pointers in `line` are dereferenced unchecked, so the caller must set them and keep
// their objects alive during the call.
QString ReadingLineText(const ReadingLine& line) {
    const vantori::Transaction& t = *line.transaction;
    const vantori::Reading& r = *line.reading;
    const vantori::MeterProfile& profile = *line.profile;
    QStringList parts;
    if (r.scaled) {
        QStringList detail;
        // Where no rule applied, the count is not repeated in the brackets. With raw 1387 and code
        // 3 under PMinusOne, "13.87" is followed by the count 1387.
        const bool scaledByRule = Decimals(profile.pointRule, r.point).has_value();
        if (r.raw && scaledByRule)
            detail << Words::tr("计数 %1").arg(*r.raw);
        if (r.point)
            detail << CodeCaption(vantori::kPointNames, *r.point);
        // A temporary field reuses FieldText's range lookup, which reads only the meaning and the
        // raw code.
        if (r.range)
            detail << FieldText({"", vantori::FieldMeaning::Range, *r.range, double(*r.range)});
        QString value = Words::tr("读数 %1").arg(
            ValueWithUnit(ScaledText(*r.scaled, profile.pointRule, r.point), r.unit));
        if (!detail.isEmpty())
            value += Words::tr("（%1）").arg(detail.join(Words::tr("，")));
        parts << value;
    } else {
        QStringList fields;
        for (const vantori::ReadingField& f : r.fields)
            fields << QStringLiteral("%1 %2").arg(QString::fromStdString(f.name),
                                                  ValueWithUnit(FieldText(f), f.unit));
        if (!fields.isEmpty())
            parts << fields.join(Words::tr("，"));
    }
    // Added even when there is neither a measurement nor a field. The times after it are divided
    // by 1000 as integers, so 12900 shows as 12 ms.
    parts << QString::fromStdString(vantori::VerdictText(t, line.language));
    // A stream's later frame answers no request of its own: its pace is what tells.
    if (t.sincePrevious)
        parts << Words::tr("间隔 %1 ms").arg(t.sincePrevious->count() / 1000);
    else if (t.toLastByte)
        parts << Words::tr("%1 ms").arg(t.toLastByte->count() / 1000);
    if (const auto from = vantori::ReplyAddress(t))
        parts << Words::tr("地址 %1").arg(
            QString::fromStdString(vantori::FormatDeviceAddress(t.mode, *from)));
    if (!line.command.isEmpty())
        parts << line.command;
    if (!line.time.isEmpty())
        parts << line.time;
    const bool varno = t.mode != vantori::InterfaceMode::MODE_MODBUS;
    if (varno && profile.varnoAssumed && !r.fields.empty())
        parts << Words::tr("VARNO 数据布局为假定");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace reading
