// Marks the lines the receive box starts: a line starts with the first character after a line
// end ("\r\n", "\n" or a lone "\r") or after the quiet-period line break. Each line start gets
// "[HH:MM:SS.mmm] " (local time of that character's arrival) when timestamps are on, then a
// direction mark when sent frames are shown ("← " received, "→ " sent). Pure text logic: the
// caller passes the arrival time.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace vantori_app {

class LineStamper {
  public:
    void SetTimestamps(bool on) { m_timestamps = on; }
    void SetMarks(bool on) { m_marks = on; }
    bool Timestamps() const { return m_timestamps; }
    bool Marks() const { return m_marks; }

    // Received text that arrived at `msecsSinceEpoch`, with its line starts marked.
    QString Received(const QString& text, qint64 msecsSinceEpoch);
    // A sent frame's text on a line of its own, marked "→ ".
    QString Sent(const QString& text, qint64 msecsSinceEpoch);
    // The quiet period ended: "\r\n", and the next character starts a line; nothing when
    // the last thing shown was a sent line.
    QString LineBreak();
    // The next character starts a line (the box was cleared or the port opened).
    void Reset();
    bool AtLineStart() const { return m_atLineStart; }

    // "[HH:MM:SS.mmm] " of `msecsSinceEpoch` in local time.
    static QString Stamp(qint64 msecsSinceEpoch);

  private:
    QString Mark(QStringView text, qint64 msecsSinceEpoch, QStringView mark);
    // The line state after `text` without marking it.
    void Follow(QStringView text);

    bool m_timestamps = false;
    bool m_marks = false;
    bool m_atLineStart = true;
    bool m_afterCr = false;  // the last character was "\r": a "\n" now completes that line end
    bool m_afterSentLine = false;  // nothing was received since a sent line
    qint64 m_stampTime = -1;
    QString m_stamp;  // Stamp(m_stampTime): a chunk's lines share one arrival time
};

}  // namespace vantori_app
