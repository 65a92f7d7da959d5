// The reading log over real files: rows by day and by size, each file with its header and no
// row lost, buffering by the rows' own times, a restart, and failures that are told and kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buses/ReadingLog.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// 2026-12-15 23:59:58 UTC: 20802 days after the epoch, counted by hand (56 years of 365 days
// and 14 leap days to 2026-01-01, then 348 days into the year).
const system_clock::time_point kLateEvening =
    system_clock::time_point(days(20802) + 23h + 59min + 58s);

// `n` shows up as the raw value and again in the scaled one (3 and 3.5), so each row can be
// recognised in a file's text. One-digit numbers keep the rows equally long.
LogRow Row(system_clock::time_point at, int n) {
    return {at, "/dev/pts/3", "0A", std::to_string(n), std::to_string(n) + ".5", "valid"};
}

// A file that cannot be opened gives empty text and no error, so it is the caller's comparison
// that fails.
std::string Text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator returns names in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kHeader = "time,port,address,raw,scaled,verdict,name,unit\n";

TEST(ReadingLog, ANewFileWhenTheUtcDateChanges) {
    TempFolder folder;
    {
        ReadingLog log({folder.Path()});
        EXPECT_TRUE(log.Append(Row(kLateEvening, 1)));
        EXPECT_TRUE(log.Append(Row(kLateEvening + 1999ms, 2)));
        EXPECT_TRUE(log.Append(Row(kLateEvening + 2s, 3)));  // 00:00:00.000 the next day
        EXPECT_EQ(log.CurrentPath(), folder.Path() + "/readings-2026-12-16-001.csv");
        EXPECT_TRUE(log.Flush());
        EXPECT_EQ(log.Error(), "");
    }
    EXPECT_EQ(Files(folder.Path()), (std::vector<std::string>{"readings-2026-12-15-001.csv",
                                                              "readings-2026-12-16-001.csv"}));
    EXPECT_EQ(Text(folder.Path() + "/readings-2026-12-15-001.csv"),
              kHeader +
                  "2026-12-15T23:59:58.000Z,/dev/pts/3,0A,1,1.5,valid,,\n"
                  "2026-12-15T23:59:59.999Z,/dev/pts/3,0A,2,2.5,valid,,\n");
    EXPECT_EQ(Text(folder.Path() + "/readings-2026-12-16-001.csv"),
              kHeader + "2026-12-16T00:00:00.000Z,/dev/pts/3,0A,3,3.5,valid,,\n");
}

TEST(ReadingLog, ANewFileBeforeTheByteLimitIsPassed) {
    TempFolder folder;
    const std::string row = ReadingLog::RowText(Row(kLateEvening - 1h, 5));
    ASSERT_EQ(row.size(), 53u);  // "2026-12-15T22:59:58.000Z,/dev/pts/3,0A,5,5.5,valid,,\n"
    const uint64_t limit = kHeader.size() + 3 * row.size();  // three rows a file
    {
        ReadingLog log({folder.Path(), limit, 100});
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(log.Append(Row(kLateEvening - 1h + i * 1ms, 5))) << log.Error();
    }
    const auto files = Files(folder.Path());
    ASSERT_EQ(files, (std::vector<std::string>{"readings-2026-12-15-001.csv",
                                               "readings-2026-12-15-002.csv",
                                               "readings-2026-12-15-003.csv"}));
    int rows = 0;
    for (const std::string& name : files) {
        const std::string text = Text(folder.Path() + "/" + name);
        EXPECT_LE(text.size(), limit) << name;
        EXPECT_EQ(text.rfind(kHeader, 0), 0u) << name;
        rows += int(std::count(text.begin(), text.end(), '\n')) - 1;
    }
    EXPECT_EQ(rows, 8);
    // A row longer than the limit still goes somewhere: alone in a file of its own.
    {
        ReadingLog log({folder.Path(), 10});
        EXPECT_TRUE(log.Append(Row(kLateEvening, 1)));
        EXPECT_TRUE(log.Append(Row(kLateEvening, 2)));
    }
    EXPECT_EQ(Files(folder.Path()).size(), 5u);
}

TEST(ReadingLog, RowsWaitUntilTheBufferIsFullOrTheOldestIsASecondOld) {
    TempFolder folder;
    ReadingLog log({folder.Path(), 0, 4096, 1000ms});
    const std::string path = folder.Path() + "/readings-2026-12-15-001.csv";
    log.Append(Row(kLateEvening - 10s, 1));
    log.Append(Row(kLateEvening - 9001ms, 2));
    EXPECT_EQ(Text(path), kHeader);
    log.Append(Row(kLateEvening - 9s, 3));
    const std::string written = Text(path);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4);
    // A restart goes on in the day's last file, without a second header.
    {
        ReadingLog again({folder.Path()});
        EXPECT_TRUE(again.Append(Row(kLateEvening, 4)));
    }
    const std::string text = Text(path);
    EXPECT_EQ(text.find(kHeader, 1), std::string::npos);
    EXPECT_NE(text.find(",4,4.5,valid,,\n"), std::string::npos);
}

TEST(ReadingLog, AFolderThatIsNoFolderIsToldAndTheRowsKept) {
    TempFolder folder;
    const std::string target = folder.Write("logs", "a file, not a folder");
    ReadingLog log({target, 0, 1});
    EXPECT_FALSE(log.Append(Row(kLateEvening, 1)));
    EXPECT_EQ(log.Error(), target + "/readings-2026-12-15-001.csv: Not a directory");
    EXPECT_FALSE(log.Append(Row(kLateEvening, 2)));
    // Put right: the next write brings every row.
    std::filesystem::remove(target);
    std::filesystem::create_directory(target);
    EXPECT_TRUE(log.Flush());
    EXPECT_EQ(log.Error(), "");
    EXPECT_EQ(Text(log.CurrentPath()),
              kHeader +
                  "2026-12-15T23:59:58.000Z,/dev/pts/3,0A,1,1.5,valid,,\n"
                  "2026-12-15T23:59:58.000Z,/dev/pts/3,0A,2,2.5,valid,,\n");
}

TEST(ReadingLog, AFullDiskIsToldAndTheRowsKeptUpToTheirBound) {
    TempFolder folder;
    const std::string path = folder.Path() + "/readings-2026-12-15-001.csv";
    // The day's file on a device that is always full.
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    const size_t row = ReadingLog::RowText(Row(kLateEvening, 1)).size();
    ReadingLog log({folder.Path(), 0, 1, 1000ms, kHeader.size() + 2 * row});
    EXPECT_FALSE(log.Append(Row(kLateEvening, 1)));
    EXPECT_EQ(log.Error(), path + ": No space left on device");
    EXPECT_FALSE(log.Append(Row(kLateEvening, 2)));
    EXPECT_FALSE(log.Append(Row(kLateEvening, 3)));  // beyond the bound
    EXPECT_EQ(log.Dropped(), 1u);
    std::filesystem::remove(path);
    EXPECT_TRUE(log.Flush());
    EXPECT_EQ(Text(path), kHeader +
                              "2026-12-15T23:59:58.000Z,/dev/pts/3,0A,1,1.5,valid,,\n"
                              "2026-12-15T23:59:58.000Z,/dev/pts/3,0A,2,2.5,valid,,\n");
}

TEST(ReadingLog, FieldsWithCommasQuotesOrLineEndsAreQuoted) {
    EXPECT_EQ(ReadingLog::RowText({kLateEvening, "tcp://h:1,a", "01", "", "", "no_reply"}),
              "2026-12-15T23:59:58.000Z,\"tcp://h:1,a\",01,,,no_reply,,\n");
    EXPECT_EQ(ReadingLog::RowText({kLateEvening, "a\"b", "01", "-5", "-0.5", "valid"}),
              "2026-12-15T23:59:58.000Z,\"a\"\"b\",01,-5,-0.5,valid,,\n");
    // A meter's name holding a line end and its unit: still one row.
    EXPECT_EQ(
        ReadingLog::RowText({kLateEvening, "COM3", "01", "5", "0.5", "valid", "feeder\n2", "m³/h"}),
        "2026-12-15T23:59:58.000Z,COM3,01,5,0.5,valid,\"feeder\n2\",m³/h\n");
    // A name or a port a spreadsheet would take for a formula is text; a negative value stays
    // a number.
    EXPECT_EQ(ReadingLog::RowText({kLateEvening, "-x", "01", "-5", "-0.5", "valid", "=1+2", "@h"}),
              "2026-12-15T23:59:58.000Z,\"'-x\",01,-5,-0.5,valid,\"'=1+2\",\"'@h\"\n");
}

// A file of the day written under other columns (an older program's) is not continued: the
// rows go to the day's next file, under their own header.
TEST(ReadingLog, ADayFileUnderOtherColumnsIsNotContinued) {
    TempFolder folder;
    const std::string old = folder.Path() + "/readings-2026-12-15-001.csv";
    {
        std::FILE* f = std::fopen(old.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(
            "time,port,address,raw,scaled,verdict\n"
            "2026-12-15T01:00:00.000Z,COM3,01,1,1,valid\n",
            f);
        std::fclose(f);
    }
    {
        ReadingLog log({folder.Path()});
        EXPECT_TRUE(log.Append(Row(kLateEvening, 1)));
        EXPECT_TRUE(log.Flush());
        EXPECT_EQ(log.CurrentPath(), folder.Path() + "/readings-2026-12-15-002.csv");
    }
    EXPECT_EQ(Text(folder.Path() + "/readings-2026-12-15-002.csv"),
              kHeader + "2026-12-15T23:59:58.000Z,/dev/pts/3,0A,1,1.5,valid,,\n");
    // Under the same header a restart goes on in the day's last file.
    {
        ReadingLog log({folder.Path()});
        EXPECT_TRUE(log.Append(Row(kLateEvening + 1ms, 2)));
        EXPECT_TRUE(log.Flush());
        EXPECT_EQ(log.CurrentPath(), folder.Path() + "/readings-2026-12-15-002.csv");
    }
    EXPECT_EQ(Files(folder.Path()).size(), 2u);
}

// The folder or the file taken away while the log runs: the folder is made again, the rows go
// on in a new file, and that is told once, never written to a removed file in silence.
TEST(ReadingLog, AFileOrFolderTakenAwayIsToldOnceAndTheRowsGoOnInANewFile) {
    struct Case {
        const char* what;
        void (*takeAway)(const std::string& folder, const std::string& file);
    };
    const Case cases[] = {
        {"folder removed", [](const std::string& folder,
                              const std::string&) { std::filesystem::remove_all(folder); }},
        {"folder renamed",
         [](const std::string& folder, const std::string&) {
             std::filesystem::rename(folder, folder + "-old");
         }},
        {"file moved",
         [](const std::string& folder, const std::string& file) {
             std::filesystem::rename(file, folder + "/moved.csv");
         }},
        {"file removed",
         [](const std::string&, const std::string& file) { std::filesystem::remove(file); }},
    };
    const std::string row = "2026-12-15T23:59:58.000Z,/dev/pts/3,0A,";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder top;
        const std::string folder = top.Path() + "/logs";
        std::filesystem::create_directory(folder);
        std::vector<std::string> told;
        ReadingLogOptions options{folder, 0, 1};
        options.told = [&told](const ReadingLog& log) { told.push_back(log.Notice()); };
        ReadingLog log(options);
        ASSERT_TRUE(log.Append(Row(kLateEvening, 1)));
        const std::string first = log.CurrentPath();
        c.takeAway(folder, first);
        EXPECT_TRUE(log.Append(Row(kLateEvening, 2)));
        EXPECT_TRUE(log.Append(Row(kLateEvening, 3)));
        EXPECT_EQ(log.CurrentPath(), folder + "/readings-2026-12-15-002.csv");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], first + ": removed or moved; the rows go on in " + log.CurrentPath());
        EXPECT_EQ(log.Notice(), told[0]);
        EXPECT_EQ(log.LostPath(), first);
        EXPECT_EQ(Text(log.CurrentPath()),
                  kHeader + row + "2,2.5,valid,,\n" + row + "3,3.5,valid,,\n");
        EXPECT_EQ(log.Dropped(), 0u);
    }
}

// The disk still full at the end: every row that never reached it is counted as dropped.
TEST(ReadingLog, RowsUnwrittenAtTheCloseCountAsDropped) {
    TempFolder folder;
    const std::string path = folder.Path() + "/readings-2026-12-15-001.csv";
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    ReadingLog log({folder.Path(), 0, 1});
    for (int n = 1; n <= 200; ++n)
        EXPECT_FALSE(log.Append(Row(kLateEvening, n)));
    EXPECT_EQ(log.Dropped(), 0u);  // kept while the process runs
    EXPECT_FALSE(log.Close());
    EXPECT_EQ(log.Dropped(), 200u);
    EXPECT_EQ(log.Error(), path + ": No space left on device");
}

}  // namespace
}  // namespace vantori::test
