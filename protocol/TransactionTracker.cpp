#include "protocol/TransactionTracker.h"

#include <algorithm>
#include <utility>

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/ModbusRtu.h"
#include "protocol/VarnoFrame.h"

namespace vantori {
namespace {

bool SameWords(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t from, size_t to) {
    return a.size() >= to && b.size() >= to &&
           std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

struct Judged {
    Verdict verdict;
    uint8_t exceptionCode = 0;
};

// A MODBUS-RTU reply (all that came for it, possibly cut short) against its request.
Judged JudgeModbus(std::span<const uint8_t> request, std::span<const uint8_t> reply) {
    if (reply.empty())
        return {Verdict::NoReply};
    const auto expected = ModbusReplyLength(reply);
    if ((expected && reply.size() < *expected) || reply.size() < 4)
        return {Verdict::Truncated};
    const ModbusReplyCheck check = CheckModbusReply(request, reply);
    switch (check.verdict) {
        case ModbusVerdict::BadCrc:
            return {Verdict::BadCrc};
        case ModbusVerdict::WrongAddress:
            return {Verdict::WrongAddress};
        case ModbusVerdict::WrongFunction:
            return {Verdict::WrongFunction};
        case ModbusVerdict::Exception:
            return {Verdict::Exception, check.exceptionCode};
        case ModbusVerdict::Valid:
            break;
    }
    // Offsets of the first register, and of the count (03, 10) or the value (06), in both.
    constexpr size_t kRegAt = 2;
    constexpr size_t kWordAt = 4;
    constexpr size_t kWordEnd = 6;
    switch (request[1]) {
        case kModbusReadHolding:
        case kModbusReadInput: {
            if (request.size() < kWordEnd)
                break;
            const size_t count = wire::ReadBe16(request, kWordAt);
            if (reply[2] != 2 * count || reply.size() != 5 + size_t{reply[2]})
                return {Verdict::BadLength};
            break;
        }
        case kModbusWriteSingle:
        case kModbusWriteMultiple:
            if (reply.size() != 8)
                return {Verdict::BadLength};
            if (!SameWords(request, reply, kRegAt, kWordEnd))
                return {Verdict::NoEcho};
            break;
        default:  // a custom request: CRC, address and function are all we can tell
            break;
    }
    return {Verdict::Valid};
}

// The complete VARNO reply whose body starts at `at` in `reply` against the request sent.
Verdict JudgeVarno(std::span<const uint8_t> request, InterfaceMode mode,
                   std::span<const uint8_t> reply, size_t at) {
    // Only RS485 replies are addressed; the request names the meter when its body carries the
    // address and the marker (a custom body need not).
    std::optional<uint8_t> address;
    if (mode == InterfaceMode::MODE_RS485) {
        const auto body = VarnoBodyAt(request, 0);
        if (body && body->size() >= varno::kRs485Head &&
            (*body)[varno::kMarkerAt] == wire::kVarnoAddressMarker)
            address = (*body)[varno::kAddressAt];
    }
    const auto collected = reply.subspan(at, *VarnoReplySize(reply[at]));
    switch (VarnoReplyFaultOf(collected, address)) {
        case VarnoReplyFault::BadSum:
            return Verdict::BadSum;
        case VarnoReplyFault::WrongCode:
            return Verdict::WrongCode;
        case VarnoReplyFault::WrongAddress:
            return Verdict::WrongAddress;
        case VarnoReplyFault::None:
            break;
    }
    return Verdict::Valid;
}

}  // namespace

bool StartsStream(std::span<const uint8_t> frame, InterfaceMode mode) {
    const auto body = VarnoBodyAt(frame, 0);
    return mode == InterfaceMode::MODE_RS232 && body && body->size() > varno::kCodeAt &&
           (*body)[varno::kCodeAt] == RowOf(Command::RequestData).varnoCode;
}

void TransactionTracker::OnSent(std::span<const uint8_t> frame, InterfaceMode mode, TrackerTime now,
                                std::string_view label) {
    Advance(now, Look::Tick);
    CloseOutstanding();
    // Every way out of CloseOutstanding leaves m_current fresh.
    m_current.mode = mode;
    m_current.request.assign(frame.begin(),
                             frame.begin() + std::min(frame.size(), kTrackerMaxHeld));
    m_current.label = label;
    m_current.sentAt = now;
    m_state = StartsStream(frame, mode) ? State::Streaming : State::Waiting;
    m_lastMode = mode;
    m_streamJudged = false;
    m_previousFrameAt.reset();
    ResetFraming();
}

void TransactionTracker::OnReceived(std::span<const uint8_t> bytes, TrackerTime now) {
    Advance(now, Look::Arrival);
    while (!bytes.empty()) {
        if (m_state == State::Idle) {
            m_current = Transaction{};
            m_current.mode = m_lastMode;
            m_current.sentAt = now;
            m_state = State::Unsolicited;
        }
        const size_t taken = Take(bytes, now);
        bytes = bytes.subspan(taken);
    }
}

void TransactionTracker::OnFault(Verdict verdict, std::span<const uint8_t> bytes, TrackerTime now) {
    Advance(now, Look::Arrival);
    if (bytes.empty())
        return;  // nothing came: nothing to judge
    const bool outstanding = m_state == State::Waiting || m_state == State::Streaming;
    if (outstanding && m_current.mode != InterfaceMode::MODE_MODBUS) {
        // Only a MODBUS request goes over Modbus TCP: for a VARNO one these are bytes.
        OnReceived(bytes, now);
        return;
    }
    if (m_state == State::Unsolicited)
        Conclude(Verdict::Unsolicited);
    const bool answers = outstanding;
    if (!answers) {
        m_current = Transaction{};
        m_current.mode = m_lastMode;
        m_current.sentAt = now;
        m_state = State::Unsolicited;
    }
    // The refused reply is judged whole, as it came: bytes taken for the request before it
    // were the start of nothing the connection could frame.
    m_current.reply.assign(bytes.begin(), bytes.begin() + std::min(bytes.size(), kTrackerMaxHeld));
    const TrackerTime since = now - m_current.sentAt;
    m_current.toFirstByte = since;
    m_current.toLastByte = since;
    m_lastByteAt = now;
    Conclude(answers ? verdict : Verdict::Unsolicited);
}

void TransactionTracker::OnTick(TrackerTime now) {
    Advance(now, Look::Tick);
}

void TransactionTracker::Settle(TrackerTime now) {
    Advance(now, Look::Settled);
}

std::vector<Transaction> TransactionTracker::TakeCompleted() {
    std::vector<Transaction> out;
    TakeCompleted(out);
    return out;
}

size_t TransactionTracker::TakeCompleted(std::vector<Transaction>& out) {
    const size_t n = m_count;
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(std::move(m_completed[(m_head + i) % m_completed.size()]));
    m_head = 0;
    m_count = 0;
    return n;
}

size_t TransactionTracker::Take(std::span<const uint8_t> bytes, TrackerTime now) {
    auto& reply = m_current.reply;
    const size_t before = reply.size();
    const size_t n = std::min(bytes.size(), kTrackerMaxHeld - before);
    reply.insert(reply.end(), bytes.begin(), bytes.begin() + n);
    const TrackerTime since = now - m_current.sentAt;
    if (before == 0)
        m_current.toFirstByte = since;
    m_current.toLastByte = since;
    m_lastByteAt = now;
    m_quietSeen = false;

    if (m_state == State::Unsolicited) {
        if (reply.size() == kTrackerMaxHeld)
            Conclude(Verdict::Unsolicited);
        return n;
    }
    const std::optional<size_t> end =
        m_current.mode == InterfaceMode::MODE_MODBUS ? ModbusReplyEnd() : VarnoFrameEnd();
    if (end && *end <= reply.size()) {
        // What follows the reply is not part of it: handed back to be taken on its own.
        const size_t used = *end > before ? *end - before : 0;
        reply.resize(*end);
        Judge();
        return used;
    }
    if (reply.size() == kTrackerMaxHeld)
        Judge();
    return n;
}

std::optional<size_t> TransactionTracker::ModbusReplyEnd() const {
    return ModbusReplyLength(m_current.reply);
}

std::optional<size_t> TransactionTracker::VarnoFrameEnd() {
    const auto& reply = m_current.reply;
    // The recognizer's hunt, carried on across reads: a header split between two is found.
    for (; !m_body && m_scanned < reply.size(); ++m_scanned) {
        if (VarnoHuntStep(m_syncSeen, reply[m_scanned]))
            m_body = m_scanned + 1;
    }
    if (!m_body || reply.size() <= *m_body)
        return std::nullopt;
    // A length the recognizer never completes is judged, cut short, when the line falls silent.
    const auto size = VarnoReplySize(reply[*m_body]);
    if (!size)
        return std::nullopt;
    return *m_body + *size;
}

void TransactionTracker::Judge() {
    const auto& request = m_current.request;
    const auto& reply = m_current.reply;
    if (m_current.mode == InterfaceMode::MODE_MODBUS) {
        const Judged j = JudgeModbus(request, reply);
        Conclude(j.verdict, j.exceptionCode);
        return;
    }
    const auto end = VarnoFrameEnd();
    if (!m_body) {
        // Bytes without a frame header are no answer; in a stream they are stray bytes.
        Conclude(m_state == State::Streaming ? Verdict::Unsolicited : Verdict::NoReply);
        return;
    }
    m_current.bodyStart = *m_body;
    if (!end || *end > reply.size()) {
        Conclude(Verdict::Truncated);
        return;
    }
    Conclude(JudgeVarno(request, m_current.mode, reply, *m_body));
}

void TransactionTracker::Advance(TrackerTime now, Look look) {
    const bool quiet = now - m_lastByteAt >= m_silence;
    const bool timedOut = now - m_current.sentAt >= m_timeout;
    const bool noBytes = m_current.reply.empty();
    switch (m_state) {
        case State::Idle:
            return;
        case State::Unsolicited:
            if (quiet)
                Conclude(Verdict::Unsolicited);
            return;
        case State::Waiting:
            if (noBytes) {
                if (timedOut)
                    Conclude(Verdict::NoReply);
            } else if (FrameMayComplete()) {
                if (quiet)
                    QuietFrame(look);
            } else if ((m_current.mode == InterfaceMode::MODE_MODBUS || m_body) ? quiet
                                                                                : timedOut) {
                // A VARNO reply begins at its header: stray bytes before one wait for the
                // timeout, not for the line to fall silent.
                Judge();
            }
            return;
        case State::Streaming:
            if (noBytes) {
                if (!m_streamJudged && timedOut)
                    Conclude(Verdict::NoReply);
            } else if (quiet) {
                if (FrameMayComplete())
                    QuietFrame(look);
                else
                    Judge();
            }
            return;
    }
}

bool TransactionTracker::FrameMayComplete() const {
    if (m_current.mode == InterfaceMode::MODE_MODBUS)
        return false;
    const auto& reply = m_current.reply;
    if (m_body)
        return reply.size() <= *m_body || VarnoReplySize(reply[*m_body]).has_value();
    // In a stream, an AA may be the start of the next frame's header; an ordinary reply's
    // bytes before a header wait for the timeout anyway.
    return m_state == State::Streaming && m_syncSeen;
}

void TransactionTracker::QuietFrame(Look look) {
    // The bytes arriving now go on with the frame: the pause before them was no end of it.
    if (look == Look::Arrival)
        return;
    // A late tick may come before the read of the frame's rest, which arrived before it: the
    // silence holds only if the next look still finds no byte.
    if (look == Look::Tick && !m_quietSeen) {
        m_quietSeen = true;
        return;
    }
    Judge();
}

void TransactionTracker::CloseOutstanding() {
    switch (m_state) {
        case State::Idle:
            return;
        case State::Unsolicited:
            Conclude(Verdict::Unsolicited);
            return;
        case State::Waiting:
            if (m_current.reply.empty())
                Conclude(Verdict::NoReply);
            else
                Judge();
            return;
        case State::Streaming:
            if (!m_current.reply.empty())
                Judge();
            else if (!m_streamJudged)
                Conclude(Verdict::NoReply);
            m_current = Transaction{};
            m_state = State::Idle;
            return;
    }
}

void TransactionTracker::Conclude(Verdict verdict, uint8_t exceptionCode) {
    if (m_state != State::Streaming) {
        m_current.verdict = verdict;
        m_current.exceptionCode = exceptionCode;
        Store(std::move(m_current));
        m_current = Transaction{};
        m_state = State::Idle;
        ResetFraming();
        return;
    }
    Transaction t;
    {
        // The stream goes on: each frame is judged against the request that started it.
        t.mode = m_current.mode;
        t.request = m_current.request;
        t.label = m_current.label;
        t.sentAt = m_current.sentAt;
        t.reply = std::move(m_current.reply);
        t.bodyStart = m_current.bodyStart;
        t.toFirstByte = m_current.toFirstByte;
        t.toLastByte = m_current.toLastByte;
        t.fromStream = true;
        m_current.reply.clear();
        m_current.bodyStart = varno::kHeaderSize;
        m_current.toFirstByte.reset();
        m_current.toLastByte.reset();
        m_streamJudged = true;
        if (verdict == Verdict::Unsolicited)
            t.request.clear();
        if (t.toFirstByte) {
            const TrackerTime arrived = t.sentAt + *t.toFirstByte;
            if (verdict == Verdict::Unsolicited) {
                // Stray bytes answer nothing: timed as any unsolicited run, from their first.
                t.sentAt = arrived;
                *t.toLastByte -= *t.toFirstByte;
                t.toFirstByte = TrackerTime(0);
            } else {
                // Frames come at the meter's pace: after the first, the time since the one
                // before tells what the time since the request cannot.
                if (m_previousFrameAt)
                    t.sincePrevious = arrived - *m_previousFrameAt;
                m_previousFrameAt = arrived;
            }
        }
    }
    ResetFraming();
    t.verdict = verdict;
    t.exceptionCode = exceptionCode;
    Store(std::move(t));
}

void TransactionTracker::Store(Transaction&& t) {
    // A ring that grows to its cap and then overwrites the oldest: it wraps only once full
    // at the cap, so growing never has to unwind it. Taken slots are reused in place.
    if (m_count == kTrackerMaxCompleted) {
        m_completed[m_head] = std::move(t);
        m_head = (m_head + 1) % m_completed.size();
        ++m_dropped;
    } else if (m_count == m_completed.size()) {
        m_completed.push_back(std::move(t));
        ++m_count;
    } else {
        m_completed[(m_head + m_count) % m_completed.size()] = std::move(t);
        ++m_count;
    }
}

void TransactionTracker::ResetFraming() {
    m_scanned = 0;
    m_syncSeen = false;
    m_body.reset();
    m_quietSeen = false;
}

}  // namespace vantori
