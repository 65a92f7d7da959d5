#include "sim/SimLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "protocol/HexText.h"

namespace vantori::sim {
namespace {

constexpr auto kStreamPeriod = std::chrono::milliseconds(100);
constexpr auto kTrickleGap = std::chrono::milliseconds(10);
constexpr int kVarnoCharBits = 10;   // 8N1
constexpr int kModbusCharBits = 11;  // 8N2 or 8E1, as MODBUS-RTU lines run

}  // namespace

SimLoop::SimLoop(const SimOptions& options, int masterFd)
    : m_options(options),
      m_fd(masterFd),
      m_meter(options.protocol, options.address),
      m_faults(options.dropRate, options.corruptRate, options.seed) {}

void SimLoop::Log(const char* what, const std::vector<uint8_t>& bytes) const {
    if (!m_options.verbose)
        return;
    std::fprintf(stderr, "%s %s\n", what, FormatByteList(bytes).c_str());
}

void SimLoop::WriteNow(const std::vector<uint8_t>& bytes) {
    if (bytes.empty())
        return;
    const ssize_t n = write(m_fd, bytes.data(), bytes.size());
    if (n == static_cast<ssize_t>(bytes.size()))
        return;
    // Nobody drains the line: what a real meter sends then is lost as well.
    if (m_options.verbose)
        std::fprintf(stderr, "line full: output dropped\n");
    m_out.Clear();
}

void SimLoop::Send(std::vector<uint8_t> reply, int bitsPerChar, Clock::time_point now) {
    if (reply.empty())
        return;
    if (m_faults.DropReply()) {
        Log("drop", reply);
        return;
    }
    if (m_faults.MaybeCorrupt(reply) && m_options.verbose)
        std::fprintf(stderr, "corrupting:\n");
    Log("tx", reply);
    Clock::duration spacing = CharTime(m_options.baud, bitsPerChar);
    if (m_options.trickle)
        spacing = std::max<Clock::duration>(spacing, kTrickleGap);
    m_out.Push(reply, now, spacing);
}

void SimLoop::ReadInput(Clock::time_point now) {
    uint8_t buf[4096];
    for (;;) {
        const ssize_t n = read(m_fd, buf, sizeof buf);
        if (n > 0) {
            m_chunk.insert(m_chunk.end(), buf, buf + n);
            m_lastRx = now;
            if (m_options.echo)
                WriteNow({buf, buf + n});
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EIO)
            m_readFailed = true;
        return;
    }
}

void SimLoop::TakeChunk(Clock::time_point now) {
    Log("rx", m_chunk);
    if (m_meter.TakesModbusFrame(m_chunk)) {
        Send(m_meter.OnModbusFrame(m_chunk), kModbusCharBits, now);
    } else if (m_options.protocol != Protocol::Modbus) {
        // VARNO frames need no silence: a frame split across chunks still completes here.
        m_varno.Feed(m_chunk);
        while (auto frame = m_varno.Next()) {
            if (!frame->sumOk)
                continue;
            const bool wasStreaming = m_meter.Streaming();
            Send(m_meter.OnVarnoBody(frame->body), kVarnoCharBits, now);
            if (!wasStreaming && m_meter.Streaming())
                m_nextStream = now + kStreamPeriod;
        }
    }
    m_chunk.clear();
}

void SimLoop::Flush(Clock::time_point now) {
    WriteNow(m_out.TakeDue(now));
}

int SimLoop::Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask) {
    const Clock::duration gap = FrameGap(m_options.baud);
    while (!stop && !m_readFailed) {
        Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> wake = m_out.NextDue();
        auto earliest = [&wake](Clock::time_point t) {
            if (!wake || t < *wake)
                wake = t;
        };
        if (!m_chunk.empty())
            earliest(m_lastRx + gap);
        if (m_meter.Streaming())
            earliest(m_nextStream);

        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wake) {
            const auto wait = std::max<Clock::duration>(*wake - now, Clock::duration::zero());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeoutPtr = &timeout;
        }
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ppoll(&pfd, 1, timeoutPtr, &waitMask);
        if (ready < 0 && errno != EINTR)
            return 1;
        now = Clock::now();
        if (ready > 0 && (pfd.revents & POLLIN))
            ReadInput(now);
        if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR)) && !(pfd.revents & POLLIN)) {
            // We hold the other side open, so this is unexpected; do not spin on it.
            const timespec pause{0, 10'000'000};
            ppoll(nullptr, 0, &pause, &waitMask);
        }
        if (!m_chunk.empty() && now - m_lastRx >= gap)
            TakeChunk(now);
        if (m_meter.Streaming() && now >= m_nextStream) {
            Send(m_meter.MeasurementReply(), kVarnoCharBits, now);
            m_nextStream += kStreamPeriod;
            if (m_nextStream <= now)
                m_nextStream = now + kStreamPeriod;  // fell behind: no burst
        }
        Flush(now);
    }
    return m_readFailed ? 1 : 0;
}

}  // namespace vantori::sim
