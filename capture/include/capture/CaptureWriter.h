// A continuous capture to a file: raw received bytes, or a log in both directions (a line per
// sent frame, a line per burst of received bytes; see CaptureLog.h). The caller's thread only
// gathers bytes in memory; a thread of the writer's own does the writing, so a slow disk never
// holds up the caller. A failed write (a full disk) ends the writing; what was written before stays
// in the file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>

namespace capture {

class CaptureWriter {
  public:
    enum class Format { Raw, Log };

    CaptureWriter() = default;
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // Creates (or empties) `path` and starts the writing thread. Returns the system's reason
    // when the file cannot be opened, else an empty text. A running capture is stopped first.
    QString Start(const QString& path, Format format);
    bool Running() const { return m_thread.joinable(); }
    QString Path() const { return m_path; }
    Format CurrentFormat() const { return m_format; }

    // Bytes that arrived at `msecsSinceEpoch`; kept in memory until Flush. In a log they go
    // on the received line under way when they come within kLogLineGapMs of its last bytes.
    void Received(std::span<const uint8_t> bytes, qint64 msecsSinceEpoch);
    // Bytes that left; only a log records them, on a line of their own after any received
    // line under way.
    void Sent(std::span<const uint8_t> bytes, qint64 msecsSinceEpoch);
    // Hands what was gathered to the writing thread (once per frame is enough); a received
    // line quiet for kLogLineGapMs at `nowMs` is ended first (the same clock as the bytes').
    // When more than kMaxWaiting bytes already wait for a disk that does not keep up, the
    // capture fails instead of holding ever more in memory.
    void Flush(qint64 nowMs);
    // The same, leaving a received line under way open.
    void Flush();
    static constexpr qint64 kMaxWaiting = qint64(64) << 20;
    // Writes everything gathered, closes the file and ends the thread; returns when done.
    void Stop();

    // Bytes in the file so far.
    uint64_t Written() const { return m_written.load(std::memory_order_relaxed); }
    // Nothing gathered, no received line under way, and everything handed over is written (or
    // the capture failed): until more bytes come, Flush has nothing to do and Written() stays.
    bool Settled() const {
        return m_gathered.isEmpty() && !m_lineOpen && (Written() == m_handed || Failed());
    }
    // Set once a write failed: the system's reason. Later bytes are dropped.
    bool Failed() const { return m_failed.load(std::memory_order_acquire); }
    QString FailureReason() const;

  private:
    void Run();
    void EndLine();

    QFile m_file;
    QString m_path;
    Format m_format = Format::Raw;
    QByteArray m_gathered;    // the caller's side, not yet handed over
    uint64_t m_handed = 0;    // the caller's side: bytes handed to the thread since Start
    bool m_lineOpen = false;  // a log's received line waits for more bytes or its end
    qint64 m_lineLastMs = 0;  // when the bytes of that line last came

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_queue;  // guarded by m_mutex
    qint64 m_waiting = 0;            // bytes in m_queue, guarded by m_mutex
    bool m_stopping = false;         // guarded by m_mutex
    QString m_failure;               // guarded by m_mutex
    std::atomic<bool> m_failed{false};
    std::atomic<uint64_t> m_written{0};
};

}  // namespace capture
