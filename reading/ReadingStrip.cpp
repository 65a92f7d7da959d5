#include "reading/ReadingStrip.h"

#include <QTime>

#include "protocol/TransactionFacts.h"
#include "reading/ReadingText.h"

namespace reading {

ReadingStrip::ReadingStrip(std::function<QString(const vantori::Transaction&)> requestName,
                           QWidget* parent)
    : QLabel(parent), m_requestName(std::move(requestName)) {
    setObjectName(QStringLiteral("readingStrip"));
    // As tall as the status bar below it, the text on one line, cut at the right.
    setFixedHeight(QFontMetrics(font()).height() + 8);
    setIndent(4);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    Retranslate();
}

void ReadingStrip::Retranslate() {
    setAccessibleDescription(tr("读数"));
}

void ReadingStrip::SetProfile(const vantori::MeterProfile& profile) {
    m_readings.SetProfile(profile);
}

void ReadingStrip::Show(const vantori::Transaction& t, const QString& port,
                        vantori::Language language) {
    if (t.verdict == vantori::Verdict::Unsolicited)
        return;
    m_last = m_readings.Read(port.toStdString(), t);
    m_lastReply = t;
    ReadingLine line;
    line.transaction = &t;
    line.reading = &m_last;
    line.profile = &m_readings.Profile();
    line.language = language;
    line.command = m_requestName(t);
    line.time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    ShowBody(ReadingLineText(line));
}

void ReadingStrip::ShowOutcome(const QString& text) {
    m_last = {};
    m_note.clear();  // a search or a discovery is a later action than the one remarked on
    ShowBody(text);
}

void ReadingStrip::ShowNote(const QString& text) {
    m_note = text;
    // What was shown belongs to an earlier action: beside the remark it would read as its result.
    ShowBody(QString());
}

void ReadingStrip::ClearNote() {
    if (m_note.isEmpty())
        return;
    m_note.clear();
    ShowBody(m_body);
}

void ReadingStrip::ShowBody(const QString& body) {
    m_body = body;
    QString text = m_note;
    if (!text.isEmpty() && !body.isEmpty())
        text += QStringLiteral(" · ");
    text += body;
    setText(text);
    // The strip cuts a long line at its right end; the tip shows it whole.
    setToolTip(text);
}

}  // namespace reading
