#include "session/PortSession.h"

#include "protocol/ModbusRtu.h"
#include "protocol/ModbusTcp.h"
#include "protocol/TransactionFacts.h"
#include "session/PortLossText.h"

namespace session {
namespace {

// One read takes at most this much; a longer arrival is read in several.
constexpr qint64 kReadSize = 2047;
// Timeouts and silences are decided no later than this after they fall due; a VARNO frame cut
// short, at the tick after (its rest may be waiting behind a late tick).
constexpr int kTickMs = 20;

}  // namespace

PortSession::PortSession(QObject* parent)
    : QObject(parent),
      m_writer([this](std::span<const uint8_t> bytes) { return WriteWindow(bytes); },
               [this] { emit heldWritten(); }) {
    m_clock.start();
    connect(&m_tick, &QTimer::timeout, this, &PortSession::OnTick);
    // Connected before anyone else can be: the bytes are handed out before others hear of the
    // notification, and a lost port ends a lease before the window closes the port.
    connect(&m_line, &vantori::SerialLine::Notify, this, [this](quint32 events, quint32) {
        if (events & vantori::SerialLine::EventRxChar)
            ReadArrived();
    });
    connect(&m_line, &vantori::SerialLine::PortLost, this, [this](const QString&, const QString&) {
        m_writer.Clear();
        EndLeases(tr("端口已断开：%1").arg(PortLossText(m_line.LastLoss())));
    });
}

PortSession::~PortSession() {
    // Holders outlive their session only by mistake: their leases go dead, nobody is called
    // back into a half-destroyed owner. The line closes with its own destruction.
    if (m_lease)
        m_lease->m_session = nullptr;
    for (Lease* lease : m_shared)
        lease->m_session = nullptr;
}

void PortSession::SetWindowLine(vantori::InterfaceMode mode, int32_t baud, vantori::Parity parity) {
    m_mode = mode;
    m_baud = baud;
    m_parity = parity;
    // A lease holds the line: the window's settings come back when it ends.
    if (!m_lease && m_line.IsOpen())
        m_line.Setup(baud, 8, parity, vantori::StopBitsFor(mode, parity));
    m_writer.SetLine(mode, baud, parity);
}

void PortSession::Submit(std::span<const uint8_t> bytes) {
    m_writer.Submit(bytes);
}

void PortSession::ClearSends() {
    m_writer.Clear();
}

bool PortSession::SendsWaiting() const {
    return m_writer.Holding() || m_line.PendingWriteBytes() > 0;
}

bool PortSession::Busy() const {
    return m_lease || m_tracker.Outstanding() || SendsWaiting();
}

void PortSession::SetRequestContext(std::function<RequestContext()> context) {
    m_context = std::move(context);
}

void PortSession::SetReplyTimeout(std::chrono::milliseconds timeout) {
    // In force at once: a request under way is judged against the new wait.
    m_tracker.SetTimeout(timeout);
}

std::chrono::milliseconds PortSession::ReplyTimeout() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_tracker.Timeout());
}

Borrowed PortSession::Borrow(LeaseTerms terms) {
    if (!m_line.IsOpen())
        return {nullptr, tr("主端口未打开")};
    if (SharesLine(terms.holder)) {
        auto lease = std::unique_ptr<Lease>(new Lease(*this, std::move(terms)));
        m_shared.push_back(lease.get());
        return {std::move(lease), {}};
    }
    if (m_lease) {
        // The discovery the user just started outranks the overview's polling.
        if (!(terms.holder == Holder::Discovery && m_lease->Who() == Holder::Overview)) {
            return {nullptr, m_lease->Who() == Holder::Discovery ? tr("设备发现正在使用主端口")
                                                                 : tr("仪表总览正在使用主端口")};
        }
        // Handed over: the window's sends stay held, and are counted for the new holder.
        Lease* taken = m_lease;
        m_lease = nullptr;
        taken->m_session = nullptr;
        if (const auto ended = taken->m_terms.ended)
            ended(tr("设备发现占用了主端口"));
    }
    auto lease = std::unique_ptr<Lease>(new Lease(*this, std::move(terms)));
    m_lease = lease.get();
    m_line.SetReadThreshold(1);  // the holder hears of every byte
    if (!m_writer.Paused())
        m_writer.SetPaused(true);
    return {std::move(lease), {}};
}

HeldSends PortSession::Holding() const {
    if (!m_lease)
        return {};
    return {m_writer.HeldCount(), m_writer.DroppedWhilePaused()};
}

QString PortSession::ApplyFor(const Lease& lease, int32_t baud, vantori::Parity parity,
                              vantori::StopBits stops) {
    if (&lease != m_lease)
        return SharesLine(lease.Who()) ? tr("轮询沿用主窗口的线路设置") : tr("租用已结束");
    return m_line.Setup(baud, 8, parity, stops) ? QString() : m_line.ErrorString();
}

bool PortSession::WriteFor(const Lease& lease, std::span<const uint8_t> bytes) {
    if (&lease != m_lease)
        return false;
    const qint64 n = m_line.Write(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qint64>(bytes.size()));
    emit leaseWrote(n);
    return n == static_cast<qint64>(bytes.size());
}

HeldSends PortSession::Release(Lease& lease) {
    lease.m_session = nullptr;
    std::erase(m_shared, &lease);
    if (&lease != m_lease)
        return {};
    m_lease = nullptr;
    const HeldSends sends{m_writer.HeldCount(), m_writer.DroppedWhilePaused()};
    // The line goes back to the window's settings before its held sends leave.
    if (m_line.IsOpen())
        m_line.Setup(m_baud, 8, m_parity, vantori::StopBitsFor(m_mode, m_parity));
    m_writer.SetPaused(false);
    emit released(lease.Who(), sends);
    return sends;
}

void PortSession::EndLeases(const QString& why) {
    // One at a time, each still out when its turn comes: a holder told may end others.
    while (Lease* lease = m_lease ? m_lease : (m_shared.empty() ? nullptr : m_shared.front())) {
        // Copied first: the holder may destroy its lease when told.
        const auto ended = lease->m_terms.ended;
        Release(*lease);
        if (ended)
            ended(why);
    }
}

void PortSession::Close(const QString& why) {
    m_writer.Clear();  // what had to wait for the line goes nowhere now
    // Closed first: a holder told cannot borrow the port again.
    m_line.Close();
    EndLeases(why);
}

qint64 PortSession::WriteWindow(std::span<const uint8_t> bytes) {
    const qint64 accepted = m_line.Write(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qint64>(bytes.size()));
    emit windowWrote(bytes, accepted);
    if (accepted != static_cast<qint64>(bytes.size()))
        return accepted;
    // A whole request frame of the mode starts a transaction.
    const RequestContext context = m_context ? m_context() : RequestContext{};
    if (vantori::IsWholeFrame(bytes, context.mode)) {
        m_tracker.OnSent(bytes, context.mode, Now(), context.label);
        TakeJudged();
        m_gatherReply = context.mode == vantori::InterfaceMode::MODE_MODBUS;
        GatherReply();
        if (!m_tick.isActive())
            m_tick.start(kTickMs);
    }
    return accepted;
}

void PortSession::ReadArrived() {
    uint8_t buffer[kReadSize];
    qint64 n = 0;
    do {
        n = m_line.Read(reinterpret_cast<char*>(buffer), kReadSize);
        if (n <= 0)
            break;
        const std::span<const uint8_t> chunk(buffer, static_cast<size_t>(n));
        emit received(chunk);
        // A lease's traffic is its holder's: the window's tracker never sees it.
        if (m_lease) {
            if (m_lease->m_terms.received)
                m_lease->m_terms.received(chunk);
        } else {
            Judge(chunk);
        }
    } while (n == kReadSize);
    // A Modbus TCP port's refused replies: the window's judge hears them after the bytes
    // that came before them. A lease's holder times out on them instead.
    for (const vantori::MbapHeard& h : m_line.TakeRefused()) {
        if (m_lease)
            continue;
        vantori::TellTracker(m_tracker, h, Now());
        TakeJudged();
    }
}

void PortSession::GatherReply() {
    // A MODBUS-RTU reply says its length early: the line wakes the window when the reply can be
    // whole, not at each of its bytes. Anything else (a stream, bytes nobody asked for, a lease's
    // traffic) wakes it per arrival.
    const bool gather = m_gatherReply && !m_lease && m_tracker.Outstanding();
    m_line.SetReadThreshold(gather ? int(vantori::ModbusBytesToAwait(m_tracker.HeldReply())) : 1);
}

void PortSession::Judge(std::span<const uint8_t> bytes) {
    m_tracker.OnReceived(bytes, Now());
    TakeJudged();
    if (m_gatherReply)
        GatherReply();
    // Bytes nobody asked for need no clock: the next byte, frame or tick judges them, so a
    // terminal that only receives wakes up no more often than before.
    if (m_tracker.Outstanding() && !m_tick.isActive())
        m_tick.start(kTickMs);
    // A reply judged whole leaves nothing to time: no tick until the next request.
    else if (!m_tracker.Outstanding())
        m_tick.stop();
}

void PortSession::OnTick() {
    // A reply shorter than its header promised (or none) is heard of within a tick: what came
    // is read, and its silence and its timeout are judged as ever.
    m_line.SetReadThreshold(1);
    m_tracker.OnTick(Now());
    TakeJudged();
    if (!m_tracker.Outstanding())
        m_tick.stop();
}

void PortSession::TakeJudged() {
    for (const vantori::Transaction& t : m_tracker.TakeCompleted())
        emit judged(t);
}

vantori::TrackerTime PortSession::Now() const {
    return vantori::TrackerTime{m_clock.nsecsElapsed() / 1000};
}

}  // namespace session
