#include "buses/ReadingLog.h"

#include "buses/CsvCell.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vantori {
namespace {

using namespace std::chrono;

// "2026-12-15" for the UTC date of `at`; with `clock` also "T09:30:01.250Z".
std::string UtcText(system_clock::time_point at, bool clock) {
    const auto day = floor<days>(at);
    const year_month_day date{day};
    char text[40];
    int n = std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()),
                          unsigned(date.month()), unsigned(date.day()));
    if (clock) {
        const hh_mm_ss time{floor<milliseconds>(at - day)};
        std::snprintf(text + n, sizeof text - size_t(n), "T%02d:%02d:%02d.%03dZ",
                      int(time.hours().count()), int(time.minutes().count()),
                      int(time.seconds().count()), int(time.subseconds().count()));
    }
    return text;
}

std::string FileName(const std::string& day, int sequence) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", sequence);
    return "readings-" + day + "-" + number + ".csv";
}

// The highest sequence among the folder's files of `day`; 0 when it holds none.
int LastSequence(const std::string& folder, const std::string& day) {
    const std::string prefix = "readings-" + day + "-";
    int last = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size() + 4 ||
            name.compare(name.size() - 4, 4, ".csv") != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
            continue;
        last = std::max(last, std::stoi(digits));
    }
    return last;
}

// The first line of the file at `path`, without its line end; empty when it cannot be read.
std::string FirstLine(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file)
        return {};
    char line[256];
    std::string text;
    if (std::fgets(line, sizeof line, file))
        text = line;
    std::fclose(file);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

bool ReadingLog::FileGone() const {
    if (!m_fileId.known)
        return false;
#ifdef _WIN32
    // An open file cannot be removed there, but its folder can be renamed under another
    // program's hand; a missing path says enough.
    std::error_code ec;
    return !std::filesystem::exists(m_path, ec);
#else
    struct stat now {};
    // Followed like the open did: a link to a device names that device.
    if (stat(m_path.c_str(), &now) != 0)
        return true;
    return uint64_t(now.st_dev) != m_fileId.device || uint64_t(now.st_ino) != m_fileId.inode;
#endif
}

void ReadingLog::GoOnInNewFile() {
    const std::string lost = m_path;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_fileId = {};
    // A header begun in the lost file is begun again whole; a row half in it is lost with it.
    m_pending.erase(0, m_headerBytes);
    m_headerBytes = 0;
    if (m_frontWritten > 0) {
        m_pending.erase(0, m_rowBytes.front() - m_frontWritten);
        m_rowBytes.pop_front();
        m_frontWritten = 0;
        ++m_dropped;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_options.folder, ec);  // a failure shows at the open
    m_sequence = std::max(m_sequence, LastSequence(m_options.folder, m_day)) + 1;
    m_path = (std::filesystem::path(m_options.folder) / FileName(m_day, m_sequence)).string();
    m_headerBytes = std::strlen(Header()) + 1;
    m_pending = std::string(Header()) + "\n" + m_pending;
    m_fileBytes = m_pending.size();
    m_fileRows = m_rowBytes.size();
    m_lostPath = lost;
    m_notice = lost + ": removed or moved; the rows go on in " + m_path;
    if (m_options.told)
        m_options.told(*this);
}

void ReadingLog::Consumed(size_t bytes) {
    m_pending.erase(0, bytes);
    const size_t header = std::min(bytes, m_headerBytes);
    m_headerBytes -= header;
    bytes -= header;
    while (bytes > 0 && !m_rowBytes.empty()) {
        const size_t part = std::min(bytes, m_rowBytes.front() - m_frontWritten);
        m_frontWritten += part;
        bytes -= part;
        if (m_frontWritten == m_rowBytes.front()) {
            m_rowBytes.pop_front();
            m_frontWritten = 0;
        }
    }
}

ReadingLog::ReadingLog(ReadingLogOptions options) : m_options(std::move(options)) {}

ReadingLog::~ReadingLog() {
    Close();
}

bool ReadingLog::Close() {
    const bool ok = Flush();
    m_dropped += m_rowBytes.size();
    m_rowBytes.clear();
    m_frontWritten = 0;
    m_pending.clear();
    m_headerBytes = 0;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    return ok;
}

const char* ReadingLog::Header() {
    return "time,port,address,raw,scaled,verdict,name,unit";
}

std::string ReadingLog::RowText(const LogRow& row) {
    return UtcText(row.time, true) + "," + CsvTextCell(row.port) + "," + CsvCell(row.address) +
           "," + CsvCell(row.raw) + "," + CsvCell(row.scaled) + "," + CsvCell(row.verdict) + "," +
           CsvTextCell(row.name) + "," + CsvTextCell(row.unit) + "\n";
}

bool ReadingLog::Append(const LogRow& row) {
    const std::string day = UtcText(row.time, false);
    const std::string text = RowText(row);
    bool ok = true;
    const bool bySize =
        m_options.maxBytes > 0 && m_fileRows > 0 && m_fileBytes + text.size() > m_options.maxBytes;
    if (m_path.empty() || day != m_day || bySize) {
        // The waiting rows go to the file they were counted in first. While that fails the
        // file stays, and the row joins them there: late or large, but not lost.
        if (m_pending.empty() || WritePending())
            ok = Rotate(day, !m_path.empty() && day == m_day);
        else
            ok = false;
    }
    if (m_pending.size() + text.size() > m_options.maxPendingBytes) {
        ++m_dropped;
        return false;
    }
    m_pending += text;
    m_rowBytes.push_back(text.size());
    m_fileBytes += text.size();
    ++m_fileRows;
    if (!m_oldest)
        m_oldest = row.time;
    if (m_pending.size() >= m_options.bufferBytes || row.time - *m_oldest >= m_options.maxAge)
        ok = WritePending() && ok;
    return ok;
}

bool ReadingLog::Flush() {
    return m_pending.empty() || WritePending();
}

bool ReadingLog::Rotate(const std::string& day, bool fresh) {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_fileId = {};
    m_day = day;
    m_sequence = LastSequence(m_options.folder, day);
    std::error_code ec;
    uint64_t size = 0;
    if (m_sequence > 0 && !fresh) {
        // A restart goes on in the day's last file while it has room.
        const auto existing = std::filesystem::file_size(
            std::filesystem::path(m_options.folder) / FileName(day, m_sequence), ec);
        size = ec ? 0 : existing;
        // Rows under another header (an older program's columns) would read as wrong values.
        const bool sameColumns = size == 0 || FirstLine(std::filesystem::path(m_options.folder) /
                                                        FileName(day, m_sequence)) == Header();
        if ((m_options.maxBytes > 0 && size >= m_options.maxBytes) || !sameColumns) {
            ++m_sequence;
            size = 0;
        }
    } else {
        ++m_sequence;
    }
    m_path = (std::filesystem::path(m_options.folder) / FileName(day, m_sequence)).string();
    m_fileBytes = size;
    m_fileRows = size > 0 ? 1 : 0;
    if (size == 0) {
        m_headerBytes = std::strlen(Header()) + 1;
        m_pending = std::string(Header()) + "\n" + m_pending;
        m_fileBytes += m_pending.size();
    }
    return WritePending();
}

bool ReadingLog::WritePending() {
    // Rows written on into a removed file would be lost in silence.
    if (FileGone())
        GoOnInNewFile();
    if (!m_file) {
        m_file = std::fopen(m_path.c_str(), "ab");
        if (!m_file) {
            m_error = m_path + ": " + std::strerror(errno);
            return false;
        }
        // The rows are buffered here already; a second buffer would hide a full disk until
        // the close.
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    }
    const size_t written = std::fwrite(m_pending.data(), 1, m_pending.size(), m_file);
    if (written > 0 && !m_fileId.known) {
#ifdef _WIN32
        m_fileId.known = true;
#else
        struct stat st {};
        if (fstat(fileno(m_file), &st) == 0)
            m_fileId = {true, uint64_t(st.st_dev), uint64_t(st.st_ino)};
#endif
    }
    Consumed(written);
    if (!m_pending.empty()) {
        m_error = m_path + ": " + std::strerror(errno);
        // Opened again for the next try: the space may come back on another file system,
        // or the file be put right by hand.
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    m_oldest.reset();
    m_error.clear();
    return true;
}

}  // namespace vantori
