/*
 * Puts a time and a direction mark at the start of each displayed line and gives sent frames lines
 * of their own. Text comes in chunks that can break anywhere, so the flags for line start, a
 * preceding "\r" and a preceding sent line carry over from call to call. Received and Sent insert
 * through Mark; when nothing is to be inserted, Follow still keeps the flags current, so an option
 * can be switched on in mid-stream. Reset belongs with clearing the display, where the next text
 * starts a new line.
 */
#include "terminal/LineStamper.h"

#include <QDateTime>
#include <utility>

namespace vantori_app {

namespace {
const QString kReceivedMark = QStringLiteral("← ");
const QString kSentMark = QStringLiteral("→ ");
const QString kLineEnd = QStringLiteral("\r\n");

bool IsLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}
}  // namespace

QString LineStamper::Stamp(qint64 msecsSinceEpoch) {
    return u'[' + QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toString(u"HH:mm:ss.zzz") +
           QStringLiteral("] ");
}

void LineStamper::Follow(QStringView text) {
    // Empty text says nothing about the line, so the flags keep their values.
    if (text.isEmpty())
        return;
    const QChar last = text.back();
    if (IsLineEnd(last)) {
        m_atLineStart = true;
        m_afterCr = last == u'\r';
    } else {
        m_atLineStart = false;
        m_afterCr = false;
    }
}

// The prefix goes in before the first character of a line, not after a line end, so a chunk ending
// in a line end leaves no bare prefix behind. Without timestamps, "a\r\nb" sent at a line start
// becomes "→ a\r\n→ b": the "\n" after "\r" gets no prefix of its own.
QString LineStamper::Mark(QStringView text, qint64 msecsSinceEpoch, QStringView mark) {
    QString prefix;
    if (m_timestamps) {
        // Text marked within the same millisecond reuses the formatted stamp.
        if (msecsSinceEpoch != m_stampTime) {
            m_stampTime = msecsSinceEpoch;
            m_stamp = Stamp(msecsSinceEpoch);
        }
        prefix = m_stamp;
    }
    prefix += mark;
    QString out;
    out.reserve(text.size() + prefix.size() * 2);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (m_atLineStart) {
            m_atLineStart = false;
            if (!(c == u'\n' && m_afterCr)) {
                out.append(text.mid(runStart, i - runStart));
                runStart = i;
                out.append(prefix);
            } else {
                m_atLineStart = true;  // the "\n" of a "\r\n" split at the chunk's start
            }
        }
        if (IsLineEnd(c)) {
            m_atLineStart = true;
            m_afterCr = c == u'\r';
        } else {
            m_afterCr = false;
        }
    }
    out.append(text.mid(runStart));
    return out;
}

QString LineStamper::Received(const QString& text, qint64 msecsSinceEpoch) {
    if (!text.isEmpty())
        m_afterSentLine = false;
    if (!m_timestamps && !m_marks) {
        Follow(text);
        return text;
    }
    return Mark(text, msecsSinceEpoch, m_marks ? QStringView(kReceivedMark) : QStringView());
}

QString LineStamper::Sent(const QString& text, qint64 msecsSinceEpoch) {
    QString out;
    // Closes a received line still open: after "AB", sending "C" without timestamps adds "\r\n→
    // C\r\n".
    if (!m_atLineStart)
        out = kLineEnd;
    m_atLineStart = true;
    // Otherwise a frame starting with "\n" would pass for the second half of a received "\r" and
    // go unmarked.
    m_afterCr = false;
    out += Mark(text, msecsSinceEpoch, kSentMark);
    if (!m_atLineStart)
        out += kLineEnd;
    m_atLineStart = true;
    m_afterCr = false;
    m_afterSentLine = true;
    return out;
}

QString LineStamper::LineBreak() {
    // A sent line ends its own line; a quiet period after it would only add an empty one.
    if (std::exchange(m_afterSentLine, false))
        return {};
    m_atLineStart = true;
    m_afterCr = false;
    return kLineEnd;
}

void LineStamper::Reset() {
    m_atLineStart = true;
    m_afterCr = false;
    m_afterSentLine = false;
}

}  // namespace vantori_app
