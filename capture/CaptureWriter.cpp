/*
 * Moves captured bytes from the caller to a file through two stages. Received and Sent gather them
 * in m_gathered, which needs no lock because the writing thread never touches it; Flush moves that
 * block into m_queue under m_mutex, and Run takes blocks out in order and writes them. Start and
 * Stop bracket the thread's life, so m_file is opened and closed only while no thread runs. After
 * a failure blocks are dropped, but the thread lives on until Stop joins it.
 */
#include "capture/CaptureWriter.h"

#include "capture/CaptureLog.h"

namespace capture {

CaptureWriter::~CaptureWriter() {
    Stop();
}

QString CaptureWriter::Start(const QString& path, Format format) {
    // Joins any earlier thread first, so that the file and the counters below can be reset with
    // nobody else using them.
    Stop();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return m_file.errorString();
    m_path = path;
    m_format = format;
    m_gathered.clear();
    m_written.store(0);
    m_handed = 0;
    m_lineOpen = false;
    m_failed.store(false);
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_waiting = 0;
        m_stopping = false;
        m_failure.clear();
    }
    m_thread = std::thread([this] { Run(); });
    return {};
}

void CaptureWriter::Received(std::span<const uint8_t> bytes, qint64 msecsSinceEpoch) {
    if (!Running() || bytes.empty())
        return;
    if (m_format == Format::Raw) {
        m_gathered.append(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
        return;
    }
    // At a slow line speed every byte is a read of its own: a reply is one line, as the
    // receive box shows it, not one line per byte. A clock set back starts a line too.
    const qint64 sinceLast = msecsSinceEpoch - m_lineLastMs;
    // With the last bytes at 1000 ms, bytes at 1049 join the line and bytes at 1050 start a new
    // one.
    if (m_lineOpen && (sinceLast >= kLogLineGapMs || sinceLast < 0))
        EndLine();
    if (!m_lineOpen) {
        m_gathered.append(LogLineStart(Direction::Received, msecsSinceEpoch));
        m_lineOpen = true;
    }
    AppendLogBytes(m_gathered, bytes);
    m_lineLastMs = msecsSinceEpoch;
}

void CaptureWriter::Sent(std::span<const uint8_t> bytes, qint64 msecsSinceEpoch) {
    if (!Running() || bytes.empty() || m_format != Format::Log)
        return;
    EndLine();
    m_gathered.append(LogLine(Direction::Sent, msecsSinceEpoch, bytes));
}

void CaptureWriter::EndLine() {
    if (!m_lineOpen)
        return;
    m_gathered.append('\n');
    m_lineOpen = false;
}

void CaptureWriter::Flush(qint64 nowMs) {
    if (m_lineOpen && nowMs - m_lineLastMs >= kLogLineGapMs)
        EndLine();
    Flush();
}

void CaptureWriter::Flush() {
    if (!Running() || m_gathered.isEmpty())
        return;
    const qsizetype size = m_gathered.size();
    {
        std::lock_guard lock(m_mutex);
        // The new block counts too: with 63 MiB waiting, a block of 2 MiB fails the capture and
        // the message says 63.
        if (m_waiting + size > kMaxWaiting && !m_failed.load(std::memory_order_relaxed)) {
            m_failure = QStringLiteral("the disk does not keep up with the line (%1 MiB waiting)")
                            .arg(m_waiting >> 20);
            m_failed.store(true, std::memory_order_release);
        }
        // m_handed counts only blocks that were queued, because Settled compares it with the bytes
        // written.
        if (!m_failed.load(std::memory_order_relaxed)) {
            m_waiting += size;
            m_handed += static_cast<uint64_t>(size);
            m_queue.push_back(std::move(m_gathered));
        }
    }
    m_gathered = QByteArray();
    // The next frame likely gathers as much: grown once, not step by step.
    m_gathered.reserve(size);
    m_wake.notify_one();
}

void CaptureWriter::Stop() {
    if (!Running())
        return;
    // The order matters: the open line gets its newline, the flush queues it, and only then is the
    // thread told to stop.
    EndLine();
    Flush();
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so the change cannot fall between the thread's test of the
        // condition and its sleep, where the wake would be lost.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_file.close();
}

QString CaptureWriter::FailureReason() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void CaptureWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Stopping alone does not end the loop: blocks still queued are taken out first, and only
        // an empty queue returns.
        if (m_queue.empty())
            return;  // stopping, and everything is written
        QByteArray block = std::move(m_queue.front());
        m_queue.pop_front();
        m_waiting -= block.size();
        if (m_failed.load(std::memory_order_relaxed))
            continue;  // after a failure the rest goes nowhere
        // The disk is written without the lock, so a Flush meanwhile does not wait for it.
        lock.unlock();
        qint64 done = 0;
        QString reason;
        while (done < block.size()) {
            // A write may take only part of the block, so the loop goes on from where it ended;
            // the part written stays counted even if the rest fails.
            const qint64 n = m_file.write(block.constData() + done, block.size() - done);
            if (n <= 0) {
                reason = m_file.errorString();
                break;
            }
            done += n;
            m_written.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
        }
        lock.lock();
        if (done < block.size()) {
            m_failure = reason;
            m_failed.store(true, std::memory_order_release);
        }
    }
}

}  // namespace capture
