// The outputs as sinks: every sink gets each event in order, a reading before the status
// change it caused; the lines and the reading log write what they are given.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/LineSink.h"
#include "monitor/LogSink.h"
#include "monitor/ReadingSink.h"
#include "support/TempFolder.h"

namespace {

using namespace vantori;

// Writes down what it is handed, in order, as "reading ADDRESS" or "status ADDRESS STATUS".
struct Recorder : ReadingSink {
    // Points at a vector the test owns, so the record can still be read once the list has let go
    // of its sink. The vector has to outlive the recorder, because closing writes to it too.
    std::vector<std::string>* seen;
    explicit Recorder(std::vector<std::string>* s) : seen(s) {}
    void Reading(const MonitorReading& r, std::chrono::system_clock::time_point) override {
        seen->push_back("reading " + r.address);
    }
    void Status(const StatusChange& c) override {
        seen->push_back("status " + c.address + " " + MeterStatusKey(c.status));
    }
    void Close() override { seen->push_back("close"); }
};

// Raw and scaled hold the same number, so a row made from it shows the count twice, as in
// 1234,1234. The time is fixed text that does not follow from any event's own time.
MonitorReading ValidReading(const std::string& address, int64_t raw) {
    MonitorReading r;
    r.time = "2027-01-15T08:00:00.019Z";
    r.port = "/dev/ttyUSB0";
    r.address = address;
    r.transaction.verdict = Verdict::Valid;
    r.reading.raw = raw;
    r.reading.scaled = double(raw);
    r.status = "online";
    return r;
}

// Covers both shapes of event: the first carries a reading and the change it caused, the second a
// change alone. Two events therefore make three calls on a sink.
std::vector<BusEvent> TwoEvents() {
    BusEvent first{0, ValidReading("01", 1234), StatusChange{}, MeterStatus::Online, {}};
    first.change->address = "01";
    first.change->status = MeterStatus::Online;
    BusEvent lost{1, std::nullopt, StatusChange{}, MeterStatus::Offline, {}};
    lost.change->address = "02";
    lost.change->status = MeterStatus::Offline;
    lost.change->why = "the port failed or went away";
    return {first, lost};
}

TEST(SinkList, EverySinkGetsEveryEventInOrder) {
    std::vector<std::string> a, b;
    SinkList sinks;
    sinks.Add(std::make_unique<Recorder>(&a));
    // Add hands back a plain pointer to the sink it took over; here it serves only to name the
    // sink for Remove.
    Recorder* second = sinks.Add(std::make_unique<Recorder>(&b));
    sinks.Deliver(TwoEvents());
    const std::vector<std::string> expected{"reading 01", "status 01 online", "status 02 offline"};
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
    sinks.Remove(second);
    EXPECT_EQ(b.back(), "close");
    sinks.Deliver(TwoEvents());
    // Three entries from each of the two deliveries; the other list stops at its first three and
    // "close".
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(b.size(), 4u);  // removed: nothing more
    sinks.Close();
    EXPECT_EQ(a.back(), "close");
    EXPECT_TRUE(sinks.Empty());
}

// The rewind is needed because the stream was just written to: it goes back to the start and
// allows reading after writing.
std::string ReadAll(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    return text;
}

TEST(SinkList, CsvLinesBeginWithTheHeaderAndShowOnlyReadings) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    SinkList sinks;
    sinks.Add(std::make_unique<LineSink>(out, LineFormat::Csv));
    sinks.Deliver(TwoEvents());
    // The sinks are closed before the stream is read, and the stream stays the test's own to read
    // and close afterwards.
    sinks.Close();
    const std::string text = ReadAll(out);
    std::fclose(out);
    std::istringstream lines(text);
    std::string header, row, more;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_EQ(header, MonitorCsvHeader());
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // row begins and leaves the later cells open.
    EXPECT_EQ(row.rfind("2027-01-15T08:00:00.019Z,/dev/ttyUSB0,01,valid,", 0), 0u) << row;
    EXPECT_FALSE(std::getline(lines, more)) << more;  // a status change adds no line
}

// A port that reads as a formula is text in the row; a negative count stays a number.
TEST(SinkList, CsvLinesKeepTextFromReadingAsAFormula) {
    MonitorReading r = ValidReading("01", -12);
    r.port = "=cmd|x";
    EXPECT_EQ(MonitorCsv(r).rfind("2027-01-15T08:00:00.019Z,\"'=cmd|x\",01,valid,,-12,", 0), 0u)
        << MonitorCsv(r);
}

TEST(SinkList, LogRowsWrittenOnClose) {
    test::TempFolder folder;
    ReadingLogOptions options;
    options.folder = folder.Path();
    SinkList sinks;
    sinks.Add(std::make_unique<LogSink>(options));
    std::vector<BusEvent> events = TwoEvents();
    // The log dates its row and its file name by the event's time, not by the reading's text:
    // 1,800,000,000 s is 2027-01-15 08:00:00 UTC, so the row ends its time in .000 where the
    // reading says .019.
    events[0].at = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    sinks.Deliver(events);
    sinks.Close();
    const std::string path = folder.Path() + "/readings-2027-01-15-001.csv";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::string header, row;
    std::getline(file, header);
    std::getline(file, row);
    EXPECT_EQ(header, ReadingLog::Header());
    EXPECT_EQ(row, "2027-01-15T08:00:00.000Z,/dev/ttyUSB0,01,1234,1234,valid,,");
}

}  // namespace
