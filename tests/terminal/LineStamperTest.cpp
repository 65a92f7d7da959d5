/*
 * Feeds a LineStamper chunks of text and compares what it returns with the expected terminal text,
 * with time stamps, direction marks, both or neither. The stamper remembers between calls where it
 * is in a line, so the calls in a test build on each other and their order matters. The table
 * cases write stamps as placeholder letters that Expand fills in; the later tests go step by step
 * through switching, sent frames and a reset.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <vector>

#include "terminal/LineStamper.h"

namespace {

using vantori_app::LineStamper;

// Made from local time and stamped in local time, so the expected text does not depend on the
// machine's time zone.
const qint64 kT1 = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7, 42)).toMSecsSinceEpoch();
// 61.234 s on, 07.042 becomes 68.276: the minute moves to 06 and the seconds to 08.276.
const qint64 kT2 = kT1 + 61'234;

TEST(LineStamper, StampIsLocalTimeWithMilliseconds) {
    EXPECT_EQ(LineStamper::Stamp(kT1), QStringLiteral("[09:05:07.042] "));
    EXPECT_EQ(LineStamper::Stamp(kT2), QStringLiteral("[09:06:08.276] "));
}

struct Chunk {
    const char* text;
    qint64 time;
    const char* expected;  // "A" stands for the stamp of kT1, "B" for kT2
};

// Each capital A or B turns into a stamp, so a pattern cannot hold these letters as plain text.
QString Expand(const char* pattern) {
    QString out;
    for (const QChar c : QString::fromUtf8(pattern)) {
        if (c == u'A')
            out += LineStamper::Stamp(kT1);
        else if (c == u'B')
            out += LineStamper::Stamp(kT2);
        else
            out += c;
    }
    return out;
}

struct StampCase {
    const char* name;
    std::vector<Chunk> chunks;
};

class LineStarts : public testing::TestWithParam<StampCase> {};

TEST_P(LineStarts, EachLineStartGetsTheStampOfItsFirstByte) {
    LineStamper stamper;
    stamper.SetTimestamps(true);
    for (const Chunk& c : GetParam().chunks) {
        const QString text = QString::fromLatin1(c.text);
        // The time of a "|" chunk is not used, which is why the table gives 0 there.
        const QString out =
            text == QLatin1String("|") ? stamper.LineBreak() : stamper.Received(text, c.time);
        EXPECT_EQ(out, Expand(c.expected)) << GetParam().name << ": " << c.text;
    }
}

// "|" feeds the quiet-period line break instead of received text. Lower-case letters only.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineStarts,
    testing::Values(
        StampCase{"crlf", {{"ab\r\ncd", kT1, "Aab\r\nAcd"}}},
        StampCase{"crlf split", {{"ab\r", kT1, "Aab\r"}, {"\ncd", kT2, "\nBcd"}}},
        StampCase{"lone cr and lf", {{"a\rb\nc", kT1, "Aa\rAb\nAc"}}},
        StampCase{"empty line", {{"a\n\nc", kT1, "Aa\nA\nAc"}}},
        StampCase{"line goes on", {{"ab", kT1, "Aab"}, {"cd", kT2, "cd"}}},
        StampCase{"next chunk's time", {{"ab\r\n", kT1, "Aab\r\n"}, {"cd", kT2, "Bcd"}}},
        StampCase{"quiet break", {{"ab", kT1, "Aab"}, {"|", 0, "\r\n"}, {"cd", kT2, "Bcd"}}},
        StampCase{"hex display",
                  {{"41 42 ", kT1, "A41 42 "},
                   {"|", 0, "\r\n"},
                   {"43 ", kT2, "B43 "},
                   {"44 ", kT2, "44 "}}},
        StampCase{"break after line end",
                  {{"ab\n", kT1, "Aab\n"}, {"|", 0, "\r\n"}, {"c", kT2, "Bc"}}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores here: "next chunk's time" becomes
        // next_chunk_s_time. The names must still differ after this.
        std::string n = info.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(LineStamper, OffChangesNothingButFollowsTheLines) {
    LineStamper stamper;
    EXPECT_EQ(stamper.Received(QStringLiteral("ab\r\ncd"), kT1), QStringLiteral("ab\r\ncd"));
    stamper.SetTimestamps(true);
    // Switched on within a line: the rest of it is not a line start.
    EXPECT_EQ(stamper.Received(QStringLiteral("ef\nx"), kT2), Expand("ef\nBx"));
    stamper.SetTimestamps(false);
    // The stamper follows line ends while it is off: the "\n" that comes next completes this "\r",
    // so the stamp goes before "y" and not before the "\n".
    EXPECT_EQ(stamper.Received(QStringLiteral("\r"), kT1), QStringLiteral("\r"));
    stamper.SetTimestamps(true);
    EXPECT_EQ(stamper.Received(QStringLiteral("\ny"), kT1), Expand("\nAy"));
}

TEST(LineStamper, SentFramesStandOnLinesOfTheirOwnAndAreMarked) {
    LineStamper stamper;
    stamper.SetMarks(true);
    EXPECT_EQ(stamper.Received(QStringLiteral("ab"), kT1), QStringLiteral("← ab"));
    EXPECT_EQ(stamper.Sent(QStringLiteral("hi"), kT2), QStringLiteral("\r\n→ hi\r\n"));
    EXPECT_EQ(stamper.Received(QStringLiteral("c\r\n"), kT2), QStringLiteral("← c\r\n"));
    // At a line start no empty line is made; a frame ending in a line end gets no second one.
    EXPECT_EQ(stamper.Sent(QStringLiteral("go\r\n"), kT2), QStringLiteral("→ go\r\n"));
    stamper.SetTimestamps(true);
    EXPECT_EQ(stamper.Sent(QStringLiteral("01 03 "), kT1), Expand("A→ 01 03 \r\n"));
    EXPECT_EQ(stamper.Received(QStringLiteral("x"), kT2), Expand("B← x"));
    // The quiet period after a sent line adds no empty line: the sent line ended its own.
    EXPECT_EQ(stamper.Sent(QStringLiteral("02 "), kT1), Expand("\r\nA→ 02 \r\n"));
    EXPECT_EQ(stamper.LineBreak(), QString());
    EXPECT_EQ(stamper.Received(QStringLiteral("y"), kT2), Expand("B← y"));
    // Received text left this line open, so here the quiet period does break it.
    EXPECT_EQ(stamper.LineBreak(), QStringLiteral("\r\n"));
}

TEST(LineStamper, ResetStartsALine) {
    LineStamper stamper;
    stamper.SetTimestamps(true);
    // Leaves a line open; without the reset, "c" would go on in it and get no stamp.
    stamper.Received(QStringLiteral("ab"), kT1);
    stamper.Reset();
    EXPECT_TRUE(stamper.AtLineStart());
    EXPECT_EQ(stamper.Received(QStringLiteral("c"), kT2), Expand("Bc"));
}

}  // namespace
