// Pairs every frame sent to a meter with what came back, and judges the pair: the timing and
// the verdict the transaction log shows. Time is passed in by the caller (its steady clock).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/InterfaceMode.h"
#include "protocol/VarnoFrame.h"
#include "protocol/Verdict.h"

namespace vantori {

using TrackerTime = std::chrono::microseconds;

struct Transaction {
    InterfaceMode mode = InterfaceMode::MODE_RS232;
    std::vector<uint8_t> request;  // the frame as sent (header, sum, CRC); empty for Unsolicited
    std::string label;             // as given to OnSent
    std::vector<uint8_t> reply;    // the bytes received for it, at most kTrackerMaxHeld
    // VARNO: offset of the judged frame's body (its length byte) within `reply`, just after the
    // 55 that opened it; by default the body of a frame at the start.
    size_t bodyStart = varno::kHeaderSize;
    TrackerTime sentAt{};  // when the request left; Unsolicited: the first byte's arrival
    std::optional<TrackerTime> toFirstByte;  // from sentAt to the first reply byte's chunk
    std::optional<TrackerTime> toLastByte;   // from sentAt to the last reply byte's chunk
    Verdict verdict = Verdict::NoReply;
    uint8_t exceptionCode = 0;  // Exception: the code the meter sent
    bool fromStream = false;    // one frame of the stream a request-data command started;
                                // its times count from that request, so a frame arrives at
                                // sentAt + toFirstByte
    // A stream's frame after its first: from the previous frame's arrival to this one's, never
    // negative. Its round trip from the request means nothing; this is shown in its place.
    // nullopt for every other transaction (a stream's first frame, stray bytes, no reply).
    std::optional<TrackerTime> sincePrevious;
};

// Bytes held for one reply or one run of unsolicited bytes; a longer run is judged when it
// reaches this, and what follows is judged on its own.
inline constexpr size_t kTrackerMaxHeld = 512;
// Completed transactions kept until taken; beyond this the oldest are dropped.
inline constexpr size_t kTrackerMaxCompleted = 4096;

// Whether sending `frame` in `mode` starts a stream of replies: request data (VARNO code F1)
// in TTL-RS232, which the meter answers frame after frame until stop data.
bool StartsStream(std::span<const uint8_t> frame, InterfaceMode mode);

class TransactionTracker {
  public:
    // No first reply byte within `timeout` of sending: NoReply.
    void SetTimeout(TrackerTime timeout) { m_timeout = timeout; }
    TrackerTime Timeout() const { return m_timeout; }
    // A reply under way whose line stays quiet this long is judged with what came. A VARNO
    // frame that its length byte may still complete is the exception: it ends at its count,
    // whatever pauses come inside it, and the silence ends it only as OnTick says.
    void SetSilence(TrackerTime silence) { m_silence = silence; }
    TrackerTime Silence() const { return m_silence; }

    // A complete frame left at `now` in `mode`. Closes whatever was outstanding first: a
    // request without a reply as NoReply, a partial reply judged with what came, a stream.
    // Request data (VARNO code F1) in TTL-RS232 mode starts a stream: every reply frame is a
    // transaction of its own, paired with it, until the next frame is sent; the timeout
    // applies to its first frame only.
    void OnSent(std::span<const uint8_t> frame, InterfaceMode mode, TrackerTime now,
                std::string_view label = {});
    // Bytes read from the line, arrived at `now` (not earlier than any time given before).
    // They go on with a VARNO frame under way however long the line was quiet before them.
    void OnReceived(std::span<const uint8_t> bytes, TrackerTime now);
    // A reply a Modbus TCP connection refused as it came (ModbusTcpClient): `verdict` is
    // WrongTransaction, BadProtocolId or BadMbapLength and `bytes` the ADU (or header) as it
    // came. It answers the MODBUS request outstanding (what came of its reply before is
    // dropped); with none outstanding it is Unsolicited; to a VARNO request (which no Modbus
    // TCP connection carries) it is bytes as OnReceived takes them. Empty `bytes` change
    // nothing.
    void OnFault(Verdict verdict, std::span<const uint8_t> bytes, TrackerTime now);
    // Judges what the passing of time decides: timeouts and silences. A caller may tick late,
    // with bytes that came before `now` still unread: a VARNO frame that may still complete
    // is judged cut short only when the next OnTick (or Settle) finds no byte has come since
    // this one found the silence.
    void OnTick(TrackerTime now);
    // As OnTick, for a caller that has given every byte that arrived before `now` (a recorded
    // exchange played back): a silence is judged at once.
    void Settle(TrackerTime now);

    // The completed transactions in order of completion; the tracker forgets them.
    std::vector<Transaction> TakeCompleted();
    // The same, appended to `out` (whose capacity a caller can keep); returns how many.
    size_t TakeCompleted(std::vector<Transaction>& out);
    size_t CompletedCount() const { return m_count; }
    // How many completed transactions were dropped because nobody took them.
    uint64_t DroppedCount() const { return m_dropped; }
    // Received bytes held back (a reply under way, unsolicited bytes not yet judged).
    size_t HeldBytes() const { return m_current.reply.size(); }
    // Those bytes: while Outstanding(), the reply so far.
    std::span<const uint8_t> HeldReply() const { return m_current.reply; }
    // Whether a request waits for its reply (or a stream is running).
    bool Outstanding() const { return m_state == State::Waiting || m_state == State::Streaming; }

  private:
    enum class State { Idle, Waiting, Streaming, Unsolicited };
    // Who tells the time: bytes arriving, a tick that may lag behind the reads, a caller that
    // has given every byte.
    enum class Look { Arrival, Tick, Settled };

    void Advance(TrackerTime now, Look look);
    bool FrameMayComplete() const;
    void QuietFrame(Look look);
    size_t Take(std::span<const uint8_t> bytes, TrackerTime now);
    std::optional<size_t> ModbusReplyEnd() const;
    std::optional<size_t> VarnoFrameEnd();
    void Judge();
    void CloseOutstanding();
    void Conclude(Verdict verdict, uint8_t exceptionCode = 0);
    void Store(Transaction&& t);
    void ResetFraming();

    TrackerTime m_timeout = std::chrono::milliseconds(1000);
    TrackerTime m_silence = std::chrono::milliseconds(50);
    State m_state = State::Idle;
    InterfaceMode m_lastMode = InterfaceMode::MODE_RS232;
    Transaction m_current;  // request and reply under way (or unsolicited bytes)
    // VARNO: the hunt for a header (VarnoHuntStep) over the reply under way, as far as it went,
    // and where the body begins once one is found.
    size_t m_scanned = 0;
    bool m_syncSeen = false;
    std::optional<size_t> m_body;
    TrackerTime m_lastByteAt{};
    bool m_quietSeen = false;     // a tick found the frame under way quiet; no byte came since
    bool m_streamJudged = false;  // a stream has given a verdict (a frame, or its timeout)
    std::optional<TrackerTime> m_previousFrameAt;  // when the stream's last frame arrived
    std::vector<Transaction> m_completed;          // a ring: m_count from m_head on
    size_t m_head = 0;
    size_t m_count = 0;
    uint64_t m_dropped = 0;
};

enum class Language { English, Chinese };
// A short word for the verdict, as the log's column shows it ("valid", "有效"; exceptions with
// their code and name: "exception 02 illegal data address", "异常 02 非法数据地址").
std::string VerdictText(const Transaction& t, Language language);

}  // namespace vantori
