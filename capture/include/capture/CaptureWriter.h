// A continuous capture to a file: raw received bytes, or a log line per chunk in both
// directions. The caller's thread only gathers bytes in memory; a thread of the writer's own
// does the writing, so a slow disk never holds up the caller. A failed write (a full disk)
// ends the writing; what was written before stays in the file.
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

    // Bytes that arrived at `msecsSinceEpoch`; kept in memory until Flush.
    void Received(std::span<const uint8_t> bytes, qint64 msecsSinceEpoch);
    // Bytes that left; only a log records them.
    void Sent(std::span<const uint8_t> bytes, qint64 msecsSinceEpoch);
    // Hands what was gathered to the writing thread (once per frame is enough). When more
    // than kMaxWaiting bytes already wait for a disk that does not keep up, the capture
    // fails instead of holding ever more in memory.
    void Flush();
    static constexpr qint64 kMaxWaiting = qint64(64) << 20;
    // Writes everything gathered, closes the file and ends the thread; returns when done.
    void Stop();

    // Bytes in the file so far.
    uint64_t Written() const { return m_written.load(std::memory_order_relaxed); }
    // Nothing gathered, and everything handed over is written (or the capture failed): until
    // more bytes come, Flush has nothing to do and Written() stays.
    bool Settled() const { return m_gathered.isEmpty() && (Written() == m_handed || Failed()); }
    // Set once a write failed: the system's reason. Later bytes are dropped.
    bool Failed() const { return m_failed.load(std::memory_order_acquire); }
    QString FailureReason() const;

  private:
    void Run();

    QFile m_file;
    QString m_path;
    Format m_format = Format::Raw;
    QByteArray m_gathered;  // the caller's side, not yet handed over
    uint64_t m_handed = 0;  // the caller's side: bytes handed to the thread since Start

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
