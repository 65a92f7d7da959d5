/*
 * Turns a fault record into one line of text in the window's language. Two constexpr tables map
 * each kind of fault and each descriptive word to a Chinese source pattern, which is translated
 * only when it is looked up. Every part of the fault first becomes text by itself; those texts
 * then fill the numbered places of the kind's pattern. After that the detail is appended and the
 * places are put in front, and the outer function adds the file and, when known, the line.
 */
#include "dialogkit/FileFaultText.h"

#include <QCoreApplication>
#include <QStringList>
#include <utility>

#include "protocol/FileFault.h"

namespace dialogkit {
namespace {

using vantori::file_fault::Fault;
using vantori::file_fault::Kind;
using vantori::file_fault::Part;
using vantori::file_fault::Word;

// Must stay equal to the literal context in every QT_TRANSLATE_NOOP here. The macro only marks
// strings for extraction, and a lookup under another context would find no translation and show
// the source text.
constexpr const char* kContext = "FileFault";

// The window's words, one row per kind; %1, %2, %3 as in the kind's English template.
constexpr std::pair<Kind, const char*> kKinds[] = {
    {Kind::CannotRead, QT_TRANSLATE_NOOP("FileFault", "无法读取")},
    {Kind::NotRegular, QT_TRANSLATE_NOOP("FileFault", "不是普通文件")},
    {Kind::TooLarge, QT_TRANSLATE_NOOP("FileFault", "大于 %1 MiB，不是%2")},
    {Kind::Syntax, QT_TRANSLATE_NOOP("FileFault", "TOML 语法错误")},
    {Kind::UnknownKey, QT_TRANSLATE_NOOP("FileFault", "未知的键“%1”（可用的键：%2）")},
    {Kind::Missing, QT_TRANSLATE_NOOP("FileFault", "缺少 %1（%2）")},
    {Kind::Empty, QT_TRANSLATE_NOOP("FileFault", "%1 为空（%2）")},
    {Kind::PortEmpty, QT_TRANSLATE_NOOP("FileFault", "port 为空")},
    {Kind::WrongType, QT_TRANSLATE_NOOP("FileFault", "%1 是%2，应为%3")},
    {Kind::UnknownWord, QT_TRANSLATE_NOOP("FileFault", "%1 不能是“%2”（可选：%3）")},
    {Kind::OutOfRange, QT_TRANSLATE_NOOP("FileFault", "%1 不能是 %2（%3）")},
    {Kind::NotFinite, QT_TRANSLATE_NOOP("FileFault", "%1 不是有限的数")},
    {Kind::NotFieldList,
     QT_TRANSLATE_NOOP("FileFault", "%1 是%2，不是字段的列表：每个字段写作 [[%1]]")},
    {Kind::NotList, QT_TRANSLATE_NOOP("FileFault", "%1 是%2，不是列表：每一项写作 [[%3]]")},
    {Kind::NotTable, QT_TRANSLATE_NOOP("FileFault", "%1 是%2，不是表：写作 [%1]")},
    {Kind::TooMany, QT_TRANSLATE_NOOP("FileFault", "%1：%2 项，最多 %3 项")},
    {Kind::AddressTwice, QT_TRANSLATE_NOOP("FileFault", "地址 %1 在这条总线上出现了两次")},
    {Kind::PortTwice, QT_TRANSLATE_NOOP("FileFault", "端口“%1”给了两条总线")},
    {Kind::LowAboveHigh, QT_TRANSLATE_NOOP("FileFault", "下限高于上限")},
    {Kind::NoMeters,
     QT_TRANSLATE_NOOP("FileFault", "没有仪表：每台仪表写作 [[bus.meter]]，并给出地址")},
    {Kind::NoBuses,
     QT_TRANSLATE_NOOP("FileFault", "没有总线：每条总线写作 [[bus]]，并给出端口和模式")},
    {Kind::UnitTooLong, QT_TRANSLATE_NOOP("FileFault", "%1 字节，最多 %2 字节")},
    {Kind::UnitControl, QT_TRANSLATE_NOOP("FileFault", "含有控制字符")},
    {Kind::PastReply,
     QT_TRANSLATE_NOOP("FileFault", "偏移 %1 加宽度 %2 超出了回复最多 %3 个数据字节")},
    {Kind::PairPastEnd,
     QT_TRANSLATE_NOOP("FileFault", "32 位的值占两个寄存器，第二个超出了 0xFFFF")},
    {Kind::RegisterTwice, QT_TRANSLATE_NOOP("FileFault", "寄存器 %1 给了两次（“%2”和“%3”）")},
    {Kind::VarnoOnModbusTcp,
     QT_TRANSLATE_NOOP("FileFault",
                       "%1：Modbus TCP 端口只传送 MODBUS 请求（VARNO 帧需要串口、"
                       "tcp:// 或 rfc2217:// 端口）")},
};

// Word::Text, Word::AllOf and Word::AnyOf have no row because Shown builds them in code. A new
// word needs either a row here or a case there, otherwise it shows as an empty string.
constexpr std::pair<Word, const char*> kWords[] = {
    {Word::AString, QT_TRANSLATE_NOOP("FileFault", "字符串")},
    {Word::AWholeNumber, QT_TRANSLATE_NOOP("FileFault", "整数")},
    {Word::ADecimalNumber, QT_TRANSLATE_NOOP("FileFault", "小数")},
    {Word::ANumber, QT_TRANSLATE_NOOP("FileFault", "数值")},
    {Word::TrueOrFalse, QT_TRANSLATE_NOOP("FileFault", "true 或 false")},
    {Word::ATable, QT_TRANSLATE_NOOP("FileFault", "表")},
    {Word::AnArray, QT_TRANSLATE_NOOP("FileFault", "数组")},
    {Word::ADate, QT_TRANSLATE_NOOP("FileFault", "日期")},
    {Word::ATime, QT_TRANSLATE_NOOP("FileFault", "时刻")},
    {Word::ADateAndTime, QT_TRANSLATE_NOOP("FileFault", "日期时间")},
    {Word::ADateOrTime, QT_TRANSLATE_NOOP("FileFault", "日期或时刻")},
    {Word::Nothing, QT_TRANSLATE_NOOP("FileFault", "空值")},
    {Word::Range, QT_TRANSLATE_NOOP("FileFault", "%1 到 %2")},
    {Word::ByteOffset, QT_TRANSLATE_NOOP("FileFault", "命令字节之后的字节数，0 到 %1")},
    {Word::FieldName, QT_TRANSLATE_NOOP("FileFault", "仪表说明书里这个字段的名称")},
    {Word::RegisterName, QT_TRANSLATE_NOOP("FileFault", "仪表说明书里这个寄存器的名称")},
    {Word::ModelName, QT_TRANSLATE_NOOP("FileFault", "仪表型号的名称")},
    {Word::PortName, QT_TRANSLATE_NOOP("FileFault", "设备名或网络端口名")},
    {Word::VarnoFieldNamed, QT_TRANSLATE_NOOP("FileFault", "VARNO 字段“%1”")},
    {Word::VarnoFieldAt, QT_TRANSLATE_NOOP("FileFault", "第 %1 个 VARNO 字段")},
    {Word::RegisterNamed, QT_TRANSLATE_NOOP("FileFault", "寄存器“%1”")},
    {Word::RegisterAt, QT_TRANSLATE_NOOP("FileFault", "第 %1 个寄存器")},
    {Word::RegisterOf, QT_TRANSLATE_NOOP("FileFault", "寄存器 %1“%2”")},
    {Word::Timing, QT_TRANSLATE_NOOP("FileFault", "[timing] 表")},
    {Word::Bus, QT_TRANSLATE_NOOP("FileFault", "第 %1 条总线")},
    {Word::BusOnPort, QT_TRANSLATE_NOOP("FileFault", "第 %1 条总线（%2）")},
    {Word::Meter, QT_TRANSLATE_NOOP("FileFault", "第 %1 台仪表")},
    {Word::AProfile, QT_TRANSLATE_NOOP("FileFault", "仪表配置文件")},
    {Word::ASetupFile, QT_TRANSLATE_NOOP("FileFault", "设置文件")},
};

// Translates at the time of the call, so the tables can stay constant data and the result follows
// the translators installed at that moment. Without a translation the Chinese source text comes
// back.
QString Tr(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

template <typename Key, size_t N>
QString RowOf(const std::pair<Key, const char*> (&rows)[N], Key key) {
    for (const auto& [k, text] : rows) {
        if (k == key)
            return Tr(text);
    }
    // A key without a row gives an empty pattern, which Fill turns into empty text rather than an
    // error.
    return {};
}

// `pattern` with each %N replaced by values[N - 1] in one pass, so a value holding "%2" (a
// key of the file's) stays as it is.
QString Fill(const QString& pattern, const QStringList& values) {
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            // One digit is read, so "%10" is the first value followed by "0".
            const qsizetype n = pattern[i + 1].unicode() - u'1';
            if (n < values.size())
                out += values[n];
            // Skips the digit even when there is no value for it: a placeholder beyond the list
            // vanishes from the text instead of showing as "%3".
            ++i;
        } else {
            // A percent sign at the end, or one followed by anything but 1 to 9, is copied as it
            // stands.
            out += c;
        }
    }
    return out;
}

QStringList Values(const Part& part) {
    QStringList values;
    for (const std::string& v : part.values)
        values << QString::fromStdString(v);
    return values;
}

// Renders one part of a fault, either an argument of the kind's pattern or a place. Free text and
// lists are put together here; other words take their pattern from the table.
QString Shown(const Part& part) {
    const QStringList values = Values(part);
    switch (part.word) {
        case Word::Text:
            // value(0) gives an empty string when the part carries no values, where indexing would
            // be out of range.
            return values.value(0);
        case Word::AllOf:
            return values.join(Tr(QT_TRANSLATE_NOOP("FileFault", "、")));
        case Word::AnyOf: {
            // A single choice needs no "or", and an empty list gives an empty string.
            if (values.size() < 2)
                return values.value(0);
            // Values a, b and c become "a、b 或 c". Both arguments go into one arg() call, so a "%2"
            // inside the joined values is not taken for a placeholder.
            return Tr(QT_TRANSLATE_NOOP("FileFault", "%1 或 %2"))
                .arg(
                    values.mid(0, values.size() - 1).join(Tr(QT_TRANSLATE_NOOP("FileFault", "、"))),
                    values.last());
        }
        default:
            return Fill(RowOf(kWords, part.word), values);
    }
}

}  // namespace

QString FileFaultWhat(const Fault& fault) {
    QStringList args;
    for (const Part& arg : fault.args)
        args << Shown(arg);
    // A PortTwice fault whose only argument is the text COM3 gives "端口“COM3”给了两条总线".
    QString what = Fill(RowOf(kKinds, fault.kind), args);
    if (!fault.detail.empty()) {
        // The system's words are in the locale's encoding; the TOML parser's are UTF-8.
        const QString detail = fault.kind == Kind::CannotRead
                                   ? QString::fromLocal8Bit(fault.detail)
                                   : QString::fromStdString(fault.detail);
        what = Tr(QT_TRANSLATE_NOOP("FileFault", "%1：%2")).arg(what, detail);
    }
    // Goes from the last place to the first, each put in front of the text so far, so the first
    // entry ends up leftmost. With bus 2 and then meter 3 in the list, the meter is added first
    // and the result reads "第 2 条总线：第 3 台仪表：…".
    for (auto place = fault.where.rbegin(); place != fault.where.rend(); ++place)
        what = Tr(QT_TRANSLATE_NOOP("FileFault", "%1：%2")).arg(Shown(*place), what);
    return what;
}

QString FileFaultText(const Fault& fault) {
    const QString source = QString::fromStdString(fault.source);
    const QString what = FileFaultWhat(fault);
    // Line numbers count from 1 here; zero or less means the fault has no line, and only the file
    // is named.
    if (fault.line > 0)
        return QStringLiteral("%1:%2: %3").arg(source, QString::number(fault.line), what);
    return QStringLiteral("%1: %2").arg(source, what);
}

}  // namespace dialogkit
