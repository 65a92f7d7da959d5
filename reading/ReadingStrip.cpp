#include "reading/ReadingStrip.h"

#include <QDateTime>
#include <QTime>
#include <algorithm>

#include "protocol/Address.h"
#include "protocol/TransactionFacts.h"
#include "reading/ReadingDisplay.h"
#include "reading/ReadingText.h"

namespace reading {

ReadingStrip::ReadingStrip(std::function<QString(const vantori::Transaction&)> requestName,
                           QWidget* parent)
    : QLabel(parent), m_requestName(std::move(requestName)), m_display(new ReadingDisplay(this)) {
    setObjectName(QStringLiteral("readingStrip"));
    // Tall enough for the large reading; the reply line beside it on one line, cut at the right.
    setFixedHeight(std::max(QFontMetrics(font()).height() + 8, m_display->NeededHeight() + 6));
    m_display->hide();
    PlaceDisplay();
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Its own background: a reply's line repaints the strip, not the window beneath it.
    setAutoFillBackground(true);
    Retranslate();
}

void ReadingStrip::Retranslate() {
    setAccessibleDescription(tr("读数"));
    m_display->Retranslate();
}

void ReadingStrip::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    PlaceDisplay();
}

void ReadingStrip::PlaceDisplay() {
    if (m_display->Empty()) {
        setIndent(4);
        return;
    }
    m_display->setGeometry(frameWidth(), frameWidth(), m_display->sizeHint().width(),
                           height() - 2 * frameWidth());
    m_display->show();
    setIndent(m_display->width() + 8);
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
    if (m_last.scaled) {
        const QString value = ValueWithUnit(
            ScaledText(*m_last.scaled, m_readings.Profile().pointRule, m_last.point), m_last.unit);
        const auto from = vantori::RequestAddress(t);
        const QString meter = from ? tr("地址 %1").arg(QString::fromStdString(
                                         vantori::FormatDeviceAddress(t.mode, *from)))
                                   : QString();
        m_display->ShowReading(value, meter,
                               QString::fromStdString(vantori::VerdictText(t, language)));
        PlaceDisplay();
    }
    ReadingLine line;
    line.transaction = &t;
    line.reading = &m_last;
    line.profile = &m_readings.Profile();
    line.language = language;
    line.command = m_requestName(t);
    // The local time costs a look at the system's time zone file; its text changes once a
    // second, and the zone's offset can only change on a whole second.
    if (const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000; second != m_clockSecond) {
        m_clockSecond = second;
        m_clockText = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    }
    line.time = m_clockText;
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
