#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>

#include "capture/CaptureLog.h"
#include "capture/CaptureWriter.h"
#include "support/FileBytes.h"
#include "support/SmallFilesystem.h"

namespace {

using capture::CaptureWriter;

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
    writer.Received(Span(QByteArray("\x01\x83\x02", 3)), t0 + 12);
    writer.Stop();
    const QByteArray expected =
        capture::LogLine(capture::Direction::Sent, t0, Span(QByteArray("\x01\x03", 2))) +
        capture::LogLine(capture::Direction::Received, t0 + 12,
                         Span(QByteArray("\x01\x83\x02", 3)));
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_TRUE(expected.contains(" TX 01 03\n"));
}

TEST(CaptureWriter, AFileThatCannotBeMadeIsRefusedWithTheReason) {
    QTemporaryDir dir;
    CaptureWriter writer;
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
    EXPECT_EQ(writer.Written(), static_cast<uint64_t>(kept.size()));
}

TEST(CaptureWriter, ADiskThatDoesNotKeepUpEndsTheCaptureInsteadOfFillingMemory) {
    // A pipe nobody reads stands for a disk that has stopped taking bytes: the writing
    // thread blocks on it while the line keeps delivering.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("slow")).toLocal8Bit();
    ASSERT_EQ(mkfifo(path.constData(), 0600), 0);
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CaptureWriter writer;
    ASSERT_TRUE(writer.Start(QString::fromLocal8Bit(path), CaptureWriter::Format::Raw).isEmpty());
    const QByteArray chunk = Random(1 << 20, 3);
    qint64 handed = 0;
    while (!writer.Failed() && handed <= 2 * CaptureWriter::kMaxWaiting) {
        writer.Received(Span(chunk), 0);
        writer.Flush();
        handed += chunk.size();
    }
    EXPECT_TRUE(writer.Failed());
    EXPECT_TRUE(writer.FailureReason().contains(QStringLiteral("keep up")));
    EXPECT_LE(handed, CaptureWriter::kMaxWaiting + 2 * chunk.size());
    // The disk comes back: the write under way finishes, the rest is dropped, and it stops.
    std::thread drain([reader] {
        fcntl(reader, F_SETFL, 0);
        char buffer[1 << 16];
        while (::read(reader, buffer, sizeof buffer) > 0) {
        }
    });
    writer.Stop();
    drain.join();
    ::close(reader);
    EXPECT_FALSE(writer.Running());
    EXPECT_LT(writer.Written(), static_cast<uint64_t>(handed));
}

}  // namespace
