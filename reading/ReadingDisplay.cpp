#include "reading/ReadingDisplay.h"

#include <QHBoxLayout>

namespace reading {

ReadingDisplay::ReadingDisplay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readingDisplay"));
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("readingValue"));
    m_value->setTextFormat(Qt::PlainText);
    // The window's faces are sized in pixels or in points: the big one is 2.2 times either.
    QFont big = font();
    if (big.pointSizeF() > 0)
        big.setPointSizeF(big.pointSizeF() * 2.2);
    else
        big.setPixelSize(qRound(big.pixelSize() * 2.2));
    big.setBold(true);
    m_value->setFont(big);
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("readingDetails"));
    m_details->setTextFormat(Qt::PlainText);
    // The figures change with every reading: filling their own background, they repaint
    // themselves, not the display and strip beneath them.
    m_value->setAutoFillBackground(true);
    m_details->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(8);
    layout->addWidget(m_value);
    layout->addWidget(m_details);
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::CoarseTimer);
    connect(&m_tick, &QTimer::timeout, this, &ReadingDisplay::ShowAge);
    Retranslate();
}

int ReadingDisplay::NeededHeight() const {
    return QFontMetrics(m_value->font()).height();
}

void ReadingDisplay::Retranslate() {
    m_value->setAccessibleDescription(tr("最近读数"));
    m_details->setAccessibleDescription(tr("最近读数的仪表、判定和时间"));
    if (m_since.isValid())
        ShowAge();
}

QString ReadingDisplay::AgeText(qint64 seconds) {
    if (seconds < 1)
        return tr("刚刚");
    if (seconds < 60)
        return tr("%1 秒前").arg(seconds);
    if (seconds < 3600)
        return tr("%1 分钟前").arg(seconds / 60);
    return tr("%1 小时前").arg(seconds / 3600);
}

void ReadingDisplay::ShowReading(const QString& value, const QString& meter,
                                 const QString& verdict) {
    m_value->setText(value);
    m_meter = meter;
    m_verdict = verdict;
    m_since.start();
    ShowAge();
}

void ReadingDisplay::ShowAge() {
    const qint64 ms = m_since.elapsed();
    const qint64 seconds = ms / 1000;
    QString first = m_verdict;
    if (!m_meter.isEmpty())
        first = m_meter + QStringLiteral(" · ") + m_verdict;
    m_details->setText(first + QLatin1Char('\n') + AgeText(seconds));
    // Woken when the words change: each second for a minute, each minute for an hour, then
    // each hour; an idle window wakes no more than that.
    const qint64 step = seconds < 60 ? 1000 : seconds < 3600 ? 60'000 : 3'600'000;
    m_tick.start(int(step - ms % step));
}

}  // namespace reading
