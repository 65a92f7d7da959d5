/*
 * Runs the meters on one line, be it a terminal, a TCP connection or a COM port, in a single
 * thread. Each round of Run sleeps until input or the nearest deadline, reads what came, lets the
 * framer cut it into requests, and queues the replies in m_out with a due time for their bytes.
 * Flush then writes what is due. Replies, stream data and garbage go through Send and so meet the
 * same faults and pacing; only the echo is written straight away.
 */
#include "sim/SimLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "protocol/HexText.h"

namespace vantori::sim {
namespace {

constexpr auto kStreamPeriod = std::chrono::milliseconds(100);
constexpr auto kTrickleGap = std::chrono::milliseconds(10);
constexpr size_t kRxLogLimit = 4096;  // a longer burst is logged in pieces
// What a meter's receiver makes of a request at a speed it does not run at.
const std::vector<uint8_t> kGarbage{0xFF, 0x00, 0xF8, 0x80};

}  // namespace

// The framer's test asks the first meter, so there must be at least one address.
SimLoop::SimLoop(const SimOptions& options, SimLine& line)
    : m_options(options),
      m_line(line),
      m_meters(MakeBusMeters(options)),
      m_faults(options.dropRate, options.corruptRate, options.seed),
      m_framer(FrameGap(options.baud), options.protocol != Protocol::Modbus,
               [this](std::span<const uint8_t> burst) {
                   // Whether a burst is a MODBUS-RTU frame does not depend on the meter.
                   return m_meters.front().meter.TakesModbusFrame(burst);
               }),
      m_start(Clock::now()) {}

void SimLoop::SetMeterTime(Clock::time_point now) {
    SetBusTime(m_meters, std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start));
}

void SimLoop::Log(const char* what, const std::vector<uint8_t>& bytes) const {
    if (!m_options.verbose)
        return;
    std::fprintf(stderr, "%s %s\n", what, FormatByteList(bytes).c_str());
}

void SimLoop::WriteNow(const std::vector<uint8_t>& bytes) {
    if (bytes.empty())
        return;
    // A failed write also discards the bytes still queued for later, so the client does not get
    // the tail of a reply whose middle is lost.
    if (m_line.Write(bytes))
        return;
    // Nobody drains the line: what a real meter sends then is lost as well.
    if (m_options.verbose)
        std::fprintf(stderr, "line full: output dropped\n");
    m_out.Clear();
}

void SimLoop::Send(std::vector<uint8_t> reply, int bitsPerChar, Clock::time_point now) {
    if (reply.empty())
        return;
    // The drop is drawn before the damage, so a dropped reply uses up no draw for corruption.
    if (m_faults.DropReply()) {
        Log("drop", reply);
        return;
    }
    if (m_faults.MaybeCorrupt(reply) && m_options.verbose)
        std::fprintf(stderr, "corrupting:\n");
    Log("tx", reply);
    Clock::duration spacing = CharTime(m_options.baud, bitsPerChar);
    // Trickle can only slow the line: a 10-bit character lasts about 1 ms at 9600 baud and is
    // stretched to 10 ms, while at 50 baud it keeps its 200 ms.
    if (m_options.trickle)
        spacing = std::max<Clock::duration>(spacing, kTrickleGap);
    m_out.Push(reply, now, spacing);
}

void SimLoop::ReadInput(Clock::time_point now) {
    uint8_t buf[4096];
    for (;;) {
        const long n = m_line.Read(buf, sizeof buf);
        if (n > 0) {
            if (m_options.echo)
                WriteNow({buf, buf + n});
            if (m_options.verbose) {
                m_rxLog.insert(m_rxLog.end(), buf, buf + n);
                if (m_rxLog.size() >= kRxLogLimit)
                    LogReceived();
            }
            // Bytes heard at the wrong speed are echoed and logged but kept from the framer, so
            // they cannot become part of a later request.
            if (m_options.matchSpeed && !LineAtOwnSpeed()) {
                // Garbled on the way in: no request is heard, at most a garbled answer.
                if (m_options.garbageAtWrongSpeed)
                    Send(kGarbage, CharBits(false), now);
                continue;
            }
            Answer(m_framer.Receive(std::span(buf, static_cast<size_t>(n)), now), now);
            continue;
        }
        if (n < 0)
            m_readFailed = true;
        return;
    }
}

bool SimLoop::LineAtOwnSpeed() const {
    const std::optional<uint32_t> baud = m_line.ClientBaud();
    // A line that cannot tell its speed counts as matching. A terminal speed unknown to PtyLine
    // comes as 0 and does not match.
    return !baud || *baud == m_options.baud;
}

int SimLoop::CharBits(bool modbus) const {
    return BitsPerCharacter(m_options.parity, StopBitsFor(modbus ? InterfaceMode::MODE_MODBUS
                                                                 : InterfaceMode::MODE_RS485,
                                                          m_options.parity));
}

void SimLoop::LogReceived() {
    if (m_rxLog.empty())
        return;
    Log("rx", m_rxLog);
    m_rxLog.clear();
}

template <typename Ask>
void SimLoop::AnswerWithFirst(Ask ask, int bitsPerChar, Clock::time_point now) {
    for (BusMeter& m : m_meters) {
        if (m.silent)
            continue;
        std::vector<uint8_t> reply = ask(m.meter);
        if (!reply.empty()) {
            Send(std::move(reply), bitsPerChar, now);
            return;
        }
    }
}

void SimLoop::Answer(const std::vector<Request>& requests, Clock::time_point now) {
    if (requests.empty())
        return;
    LogReceived();  // what came in is logged before what goes out
    SetMeterTime(now);
    for (const Request& request : requests) {
        if (request.modbus) {
            Send(AnswerModbus(m_meters, request.bytes), CharBits(true), now);
            continue;
        }
        // Only a request that starts the stream sets its clock, with the first data one period
        // later. Requests during a running stream leave the rhythm alone.
        const bool wasStreaming = Streaming();
        AnswerWithFirst([&](Meter& m) { return m.OnVarnoBody(request.bytes); }, CharBits(false),
                        now);
        if (!wasStreaming && Streaming())
            m_nextStream = now + kStreamPeriod;
    }
}

bool SimLoop::Streaming() const {
    return std::any_of(m_meters.begin(), m_meters.end(),
                       [](const BusMeter& m) { return m.meter.Streaming(); });
}

void SimLoop::Flush(Clock::time_point now) {
    WriteNow(m_out.TakeDue(now));
}

int SimLoop::Run(const volatile std::sig_atomic_t& stop) {
    while (!stop && !m_readFailed) {
        Clock::time_point now = Clock::now();
        // The nearest of three times ends the wait: the next output byte, the end of the current
        // burst, the next stream data. With none of them there is no timeout.
        std::optional<Clock::time_point> wake = m_out.NextDue();
        auto earliest = [&wake](Clock::time_point t) {
            if (!wake || t < *wake)
                wake = t;
        };
        if (auto burstEnd = m_framer.Deadline())
            earliest(*burstEnd);
        if (Streaming())
            earliest(m_nextStream);

        std::optional<Clock::duration> timeout;
        if (wake)
            timeout = *wake - now;
        const SimLine::Wake woke = m_line.Wait(timeout);
        if (woke == SimLine::Wake::Failed)
            return 1;
        now = Clock::now();
        // Reading comes before Poll because new bytes restart the silence; a burst that has just
        // gone on is then not cut by a late wake-up.
        if (woke == SimLine::Wake::Readable)
            ReadInput(now);
        if (auto requests = m_framer.Poll(now)) {
            // Poll also reports a burst that held no request. Answer returns early on that, so the
            // log is written here.
            LogReceived();
            Answer(*requests, now);
        }
        if (Streaming() && now >= m_nextStream) {
            SetMeterTime(now);
            for (BusMeter& m : m_meters) {
                if (m.meter.Streaming())
                    Send(m.meter.MeasurementReply(), CharBits(false), now);
            }
            // Adding the period to the planned time, not to now, keeps lateness from piling up:
            // due at 1000 ms and sent at 1030, the next is due at 1100. At 1250 that is already
            // past, so it becomes 1350.
            m_nextStream += kStreamPeriod;
            if (m_nextStream <= now)
                m_nextStream = now + kStreamPeriod;  // fell behind: no burst
        }
        Flush(now);
    }
    return m_readFailed ? 1 : 0;
}

}  // namespace vantori::sim
