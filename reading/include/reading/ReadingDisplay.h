// The large reading at the reading strip's left end, as a meter's own display shows it: the
// last scaled measurement with its unit, big enough to read from across a bench, and beside it
// in small type the meter it came from, its verdict and how long ago it came. It stays while
// other commands run (a get-information reply, a failed poll) until the next measurement.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace reading {

class ReadingDisplay : public QWidget {
    Q_OBJECT
  public:
    explicit ReadingDisplay(QWidget* parent);

    // Shows `value` (with its unit already) from `meter` ("地址 05"; empty for the one meter of a
    // TTL-RS232 line), judged `verdict`, as of now.
    void ShowReading(const QString& value, const QString& meter, const QString& verdict);
    // Nothing shown (the window starts so).
    bool Empty() const { return m_value->text().isEmpty(); }
    // The age in the language now installed.
    void Retranslate();

    // The height the big value needs, for the strip to fit it.
    int NeededHeight() const;
    QLabel* Value() const { return m_value; }
    QLabel* Details() const { return m_details; }

    // "3 秒前", "2 分钟前", "1 小时前" (under a second: "刚刚"), in the language installed.
    static QString AgeText(qint64 seconds);

  private:
    void ShowAge();

    QLabel* m_value;
    QLabel* m_details;
    QString m_meter;
    QString m_verdict;
    QElapsedTimer m_since;
    QTimer m_tick;  // fires when the age shown next changes, and only then
};

}  // namespace reading
