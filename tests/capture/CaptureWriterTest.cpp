/*
 * Tests the text of capture log lines and the writer that stores serial traffic in a file, either
 * as raw received bytes or as a timed log of both directions. Each writer test goes through Start,
 * then Received, Sent and Flush, then mostly Stop, and compares the file with what was handed
 * over. Times are passed in by the caller, so gaps between bytes are simulated without waiting.
 * The file is written on a thread of its own, so results are read after Stop or by polling.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <utility>
#include <vector>

#include "capture/CaptureLog.h"
#include "capture/CaptureWriter.h"
#include "support/FileBytes.h"
#include "support/SmallFilesystem.h"

namespace {

using capture::CaptureWriter;

// A view, not a copy: it is valid only as long as `b` lives. Many calls below pass a temporary
// that is gone when the call returns, so the writer must copy what it keeps.
std::span<const uint8_t> Span(const QByteArray& b) {
    return {reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size())};
}

using vantori::test::Random;
using vantori::test::ReadAll;

TEST(CaptureLog, OneLinePerChunkWithLocalTimeDirectionAndHex) {
    const qint64 when = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7, 42)).toMSecsSinceEpoch();
    struct Case {
        capture::Direction direction;
        QByteArray bytes;
        const char* rest;
    } cases[] = {{capture::Direction::Received, QByteArray("AB\r", 3), " RX 41 42 0D\n"},
                 {capture::Direction::Sent, QByteArray("\x00\xff", 2), " TX 00 FF\n"}};
    for (const Case& c : cases) {
        const QString line =
            QString::fromLatin1(capture::LogLine(c.direction, when, Span(c.bytes)));
        const QRegularExpression form(QStringLiteral(
            R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})( [RT]X( [0-9A-F]{2})*\n)$)"));
        const auto match = form.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // The time reads back as the same instant in local time.
        EXPECT_EQ(QDateTime::fromString(match.captured(1), Qt::ISODateWithMs).toMSecsSinceEpoch(),
                  when);
        EXPECT_EQ(match.captured(2), QLatin1String(c.rest));
    }
}

TEST(CaptureWriter, RawCaptureHoldsEveryReceivedByteAndNoSentOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.bin"));
    CaptureWriter writer;
    ASSERT_TRUE(writer.Start(path, CaptureWriter::Format::Raw).isEmpty());
    const QByteArray data = Random(300 * 1024, 1);
    // 2047 does not divide the 307200 bytes, so the last chunk is shorter: 150 full chunks make
    // 307050 bytes and mid() cuts the last one to 150. Flush runs on every tenth chunk, from the
    // first, so that bytes are gathered over several calls in between.
    for (qsizetype at = 0; at < data.size(); at += 2047) {
        writer.Received(Span(data.mid(at, 2047)), 0);
        writer.Sent(Span(QByteArray("sent")), 0);
        if (at % (2047 * 10) == 0)
            writer.Flush();
    }
    writer.Stop();
    EXPECT_FALSE(writer.Running());
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(writer.Written(), static_cast<uint64_t>(data.size()));
    EXPECT_EQ(ReadAll(path), data);
}

TEST(CaptureWriter, LogHoldsBothDirectionsInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.log"));
    CaptureWriter writer;
    ASSERT_TRUE(writer.Start(path, CaptureWriter::Format::Log).isEmpty());
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    writer.Sent(Span(QByteArray("\x01\x03", 2)), t0);
    // The received line is still open at this point, only 12 ms old by the times given; Stop has
    // to end it for the file to match.
    writer.Received(Span(QByteArray("\x01\x83\x02", 3)), t0 + 12);
    writer.Stop();
    const QByteArray expected =
        capture::LogLine(capture::Direction::Sent, t0, Span(QByteArray("\x01\x03", 2))) +
        capture::LogLine(capture::Direction::Received, t0 + 12,
                         Span(QByteArray("\x01\x83\x02", 3)));
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_TRUE(expected.contains(" TX 01 03\n"));
}

// "2026-03-01T09:05:07.042" for `msecs` in local time: what every line starts with.
QByteArray Stamp(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(u"yyyy-MM-ddTHH:mm:ss.zzz").toLatin1();
}

struct LogStep {
    char what;          // 'R' received, 'S' sent, 'F' a frame's flush at `at`
    const char* bytes;  // hexadecimal
    qint64 at;          // milliseconds after the case's start
};

struct LineCase {
    const char* name;
    std::vector<LogStep> steps;
    // Each line as (time after the start, the rest); the writer ends with Stop.
    std::vector<std::pair<qint64, const char*>> lines;
};

// Received bytes make one line per burst, as the receive box breaks its lines: a reply read
// byte by byte at a slow line speed is one line, stamped with its first byte's arrival.
TEST(CaptureWriter, LogHasOneReceivedLinePerBurst) {
    // In the second case 49 ms after the first byte continues the line, while 99 - 49 = 50 starts
    // a new one. In the fourth, the flush at 30 comes too early to end the line, so the byte at 40
    // joins it, and the flush at 90 comes 50 ms after that byte and ends it. With the clock set
    // back the difference is 60 - 100 = -40, which is under 50 too, so a plain check of the gap
    // would wrongly join the two bytes.
    const LineCase cases[] = {
        {"a 7-byte reply read a byte at a time at 9600 baud",
         {{'S', "01 03", 0},
          {'R', "01", 25},
          {'R', "03", 26},
          {'R', "02", 27},
          {'R', "00", 28},
          {'R', "2A", 29},
          {'R', "38", 30},
          {'R', "5B", 31}},
         {{0, " TX 01 03"}, {25, " RX 01 03 02 00 2A 38 5B"}}},
        {"a gap under 50 ms continues the line, 50 ms starts the next",
         {{'R', "41 42", 0}, {'R', "43", 49}, {'R', "44", 99}, {'R', "45", 150}},
         {{0, " RX 41 42 43"}, {99, " RX 44"}, {150, " RX 45"}}},
        {"a sent frame ends the line under way",
         {{'R', "41", 0}, {'S', "51", 5}, {'R', "42", 10}},
         {{0, " RX 41"}, {5, " TX 51"}, {10, " RX 42"}}},
        {"a frame after the quiet period ends the line; one before it does not",
         {{'R', "41", 0}, {'F', "", 30}, {'R', "42", 40}, {'F', "", 90}, {'R', "43", 91}},
         {{0, " RX 41 42"}, {91, " RX 43"}}},
        {"a clock set back starts a line",
         {{'R', "41", 100}, {'R', "42", 60}},
         {{100, " RX 41"}, {60, " RX 42"}}},
    };
    const qint64 t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7, 42)).toMSecsSinceEpoch();
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.log"));
        CaptureWriter writer;
        ASSERT_TRUE(writer.Start(path, CaptureWriter::Format::Log).isEmpty());
        for (const LogStep& step : c.steps) {
            // fromHex skips the spaces between the pairs; a flush step has no bytes and uses its
            // time only.
            const QByteArray bytes = QByteArray::fromHex(step.bytes);
            if (step.what == 'R')
                writer.Received(Span(bytes), t0 + step.at);
            else if (step.what == 'S')
                writer.Sent(Span(bytes), t0 + step.at);
            else
                writer.Flush(t0 + step.at);
        }
        writer.Stop();
        QByteArray expected;
        for (const auto& [at, rest] : c.lines)
            expected += Stamp(t0 + at) + rest + '\n';
        // Compared as std::string so that a mismatch is printed as readable text.
        EXPECT_EQ(ReadAll(path).toStdString(), expected.toStdString());
    }
}

// The frames that write a capture rest only once a received line has ended.
TEST(CaptureWriter, AnOpenLineKeepsTheCaptureUnsettledUntilTheLineIsQuiet) {
    QTemporaryDir dir;
    CaptureWriter writer;
    ASSERT_TRUE(
        writer.Start(dir.filePath(QStringLiteral("c.log")), CaptureWriter::Format::Log).isEmpty());
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    writer.Received(Span(QByteArray("\x55")), t0);
    // Ten milliseconds are within the quiet period, so the line stays open, and the capture
    // unsettled, although a flush was asked for.
    writer.Flush(t0 + 10);
    EXPECT_FALSE(writer.Settled());
    writer.Flush(t0 + 50);
    // The bytes reach the file on the writing thread, so the test polls, for 200 x 5 ms = 1 s at
    // the least, before it gives up.
    for (int i = 0; i < 200 && !writer.Settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(writer.Settled());
    EXPECT_EQ(writer.Written(), static_cast<uint64_t>(Stamp(t0).size() + 7));  // " RX 55\n"
}

TEST(CaptureWriter, AFileThatCannotBeMadeIsRefusedWithTheReason) {
    QTemporaryDir dir;
    CaptureWriter writer;
    // Start does not create the missing parent folder, and after a refusal the writer is not
    // running.
    const QString error =
        writer.Start(dir.filePath(QStringLiteral("missing/c.bin")), CaptureWriter::Format::Raw);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writer.Running());
}

TEST(CaptureWriter, AFullDiskEndsTheWritingAndKeepsWhatWasWritten) {
    vantori::test::SmallFilesystem fs;
    if (!fs.Mounted())
        GTEST_SKIP() << "no full disk to test on: " << fs.Reason();
    const QString path = QString::fromStdString(fs.Path()) + QStringLiteral("/c.bin");
    CaptureWriter writer;
    ASSERT_TRUE(writer.Start(path, CaptureWriter::Format::Raw).isEmpty());
    const QByteArray data = Random(256 * 1024, 2);
    for (qsizetype at = 0; at < data.size(); at += 4096) {
        // The failure happens on the writing thread, so the loop goes on handing over chunks after
        // the disk is full, and Received and Flush must put up with that. The outcome is read only
        // after Stop.
        writer.Received(Span(data.mid(at, 4096)), 0);
        writer.Flush();
    }
    writer.Stop();
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.FailureReason().isEmpty());
    const QByteArray kept = ReadAll(path);
    EXPECT_GT(kept.size(), 0);
    EXPECT_LT(kept.size(), data.size());
    EXPECT_EQ(kept, data.left(kept.size()));
    // Written counts the bytes that are really in the file, a part of a chunk included, not those
    // handed over.
    EXPECT_EQ(writer.Written(), static_cast<uint64_t>(kept.size()));
}

TEST(CaptureWriter, ADiskThatDoesNotKeepUpEndsTheCaptureInsteadOfFillingMemory) {
    // A pipe nobody reads stands for a disk that has stopped taking bytes: the writing
    // thread blocks on it while the line keeps delivering.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("slow")).toLocal8Bit();
    ASSERT_EQ(mkfifo(path.constData(), 0600), 0);
    // The read end is opened first: without a reader, opening the pipe for writing would block in
    // Start. O_NONBLOCK lets this open return although there is no writer yet.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CaptureWriter writer;
    ASSERT_TRUE(writer.Start(QString::fromLocal8Bit(path), CaptureWriter::Format::Raw).isEmpty());
    const QByteArray chunk = Random(1 << 20, 3);
    qint64 handed = 0;
    // Twice the bound ends the loop even if the writer never reports a failure; the test then
    // fails instead of running on.
    while (!writer.Failed() && handed <= 2 * CaptureWriter::kMaxWaiting) {
        writer.Received(Span(chunk), 0);
        writer.Flush();
        handed += chunk.size();
    }
    EXPECT_TRUE(writer.Failed());
    EXPECT_TRUE(writer.FailureReason().contains(QStringLiteral("keep up")));
    // The two chunks of slack leave room for one already with the writing thread and for the one
    // that crosses the bound.
    EXPECT_LE(handed, CaptureWriter::kMaxWaiting + 2 * chunk.size());
    // The disk comes back: the write under way finishes, the rest is dropped, and it stops.
    std::thread drain([reader] {
        // Clears O_NONBLOCK, so that read waits for more bytes. Otherwise it would return -1 on a
        // pipe that is empty for a moment, the loop would end early and the writer could block
        // again. The loop ends with 0 once the writer has closed its end.
        fcntl(reader, F_SETFL, 0);
        char buffer[1 << 16];
        while (::read(reader, buffer, sizeof buffer) > 0) {
        }
    });
    // The drain thread must be running by now, as the write under way can finish only when
    // somebody reads. It is joined before the descriptor it reads from is closed.
    writer.Stop();
    drain.join();
    ::close(reader);
    EXPECT_FALSE(writer.Running());
    EXPECT_LT(writer.Written(), static_cast<uint64_t>(handed));
}

}  // namespace
