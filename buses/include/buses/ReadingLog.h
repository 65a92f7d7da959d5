// The reading log: one CSV row per reading, appended to files in one folder that rotate by
// size and by day. Each file is named by its UTC date and a sequence within that day,
// "readings-2026-12-15-001.csv", and starts with the header; a row goes to the file of its own
// time's date, a new file is begun when the date changes or the next row would pass the byte
// limit; a restart goes on in the day's last file only while it has room and the same header.
// Rows are buffered and written in blocks; the time is the row's own (passed in), so
// nothing here reads a clock. One writer at a time: callers on several threads hold a lock.
// Standard library only, no Qt.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace vantori {

struct LogRow {
    std::chrono::system_clock::time_point time;  // when the reading was taken
    std::string port;
    std::string address;  // as the window writes it in the bus's mode
    std::string raw;      // the count, empty when the reply held none
    std::string scaled;   // the scaled value, empty when none
    std::string verdict;  // the verdict's machine key ("valid", "no_reply", ...)
    std::string name;     // the meter's name; empty: none given
    std::string unit;     // the scaled value's unit; empty: none stated
};

class ReadingLog;

struct ReadingLogOptions {
    std::string folder;             // must exist
    uint64_t maxBytes = 0;          // a file's size limit; 0: by day only
    size_t bufferBytes = 64 << 10;  // written when this much waits
    // Written also when the oldest waiting row is this much older than the newest.
    std::chrono::milliseconds maxAge{1000};
    size_t maxPendingBytes = 64 << 20;  // kept while writes fail; rows beyond are dropped
    // Told once each time the file was found removed or moved (its folder too): the log made
    // the folder again and went on in a new file; its Notice(), LostPath() and CurrentPath()
    // say so. Null: not told (Notice() still says it).
    std::function<void(const ReadingLog&)> told;
};

class ReadingLog {
  public:
    explicit ReadingLog(ReadingLogOptions options);
    ~ReadingLog();  // writes what waits
    ReadingLog(const ReadingLog&) = delete;
    ReadingLog& operator=(const ReadingLog&) = delete;

    // Adds `row`; writes when the buffer is full or old, or before a change of file. False when
    // a write failed (Error() says why): the rows stay buffered and are written by a later call.
    bool Append(const LogRow& row);
    // Writes every waiting row; false as Append.
    bool Flush();
    // Flush, then the end: rows it could not write are counted in Dropped() and let go.
    // Idempotent; no Append follows.
    bool Close();

    // The last failure, "PATH: the system's reason"; empty once a later write succeeded.
    const std::string& Error() const { return m_error; }
    // Rows dropped: beyond maxPendingBytes while writes kept failing, unwritten at Close, or
    // half written to a file that was then removed.
    uint64_t Dropped() const { return m_dropped; }
    // The last time the file was found gone: "OLD: removed or moved; the rows go on in NEW";
    // empty when it never was.
    const std::string& Notice() const { return m_notice; }
    // The notice's parts: the file last found gone (empty when none was) and CurrentPath().
    const std::string& LostPath() const { return m_lostPath; }
    // The file rows go to now; empty before the first row.
    const std::string& CurrentPath() const { return m_path; }

    static const char* Header();  // "time,port,address,raw,scaled,verdict,name,unit"
    // `row` as a CSV line with its newline.
    static std::string RowText(const LogRow& row);

  private:
    bool Rotate(const std::string& day, bool fresh);
    bool WritePending();
    bool FileGone() const;
    void GoOnInNewFile();
    void Consumed(size_t bytes);

    ReadingLogOptions m_options;
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_day;         // the UTC date of the open file, "2026-12-15"
    int m_sequence = 0;        // the open file's number within its day
    uint64_t m_fileBytes = 0;  // in the open file, written or waiting
    uint64_t m_fileRows = 0;   // rows in it (1 for a file found with rows)
    std::string m_pending;     // the header while unwritten (m_headerBytes), then the rows
    size_t m_headerBytes = 0;
    std::deque<size_t> m_rowBytes;  // each waiting row's size, in order
    size_t m_frontWritten = 0;      // of the first waiting row, written already
    // The open file's identity once a byte reached it; compared with its path before a write.
    struct FileId {
        bool known = false;
        uint64_t device = 0;
        uint64_t inode = 0;
    } m_fileId;
    std::string m_notice;
    std::string m_lostPath;
    std::optional<std::chrono::system_clock::time_point> m_oldest;
    std::string m_error;
    uint64_t m_dropped = 0;
};

}  // namespace vantori
