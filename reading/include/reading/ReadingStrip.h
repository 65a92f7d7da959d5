// The reading strip: one row below the template and above the status bar. At its left the last
// measurement stands large (ReadingDisplay) and stays while other commands run; beside it the
// last reply as the meter profile in force reads it (the scaled value with its raw count, point and
// range, or the get-information fields) with the verdict, round trip, address, command and
// time, and keeps it until the next reply; the outcome of a search or a discovery shows there
// and stays as well, and so does a remark on what the user's last action left undone. A
// screen reader reads its text.
#pragma once

#include <QLabel>
#include <functional>
#include <optional>

#include "protocol/CommandSet.h"
#include "protocol/MeterProfile.h"
#include "protocol/MeterReadings.h"
#include "protocol/TransactionTracker.h"

namespace reading {

class ReadingDisplay;

class ReadingStrip : public QLabel {
    Q_OBJECT
  public:
    // `requestName` names the request of a transaction (a meter command as its button is
    // captioned), or gives an empty text.
    ReadingStrip(std::function<QString(const vantori::Transaction&)> requestName, QWidget* parent);

    // The profile replies are read with from now on (a copy); every meter's point code read so
    // far is forgotten with the old one.
    void SetProfile(const vantori::MeterProfile& profile);
    const vantori::MeterProfile& Profile() const { return m_readings.Profile(); }

    // A judged transaction on `port`: shown, unless it is bytes nobody asked for. Its
    // measurement is scaled by the point code its own meter (port and address) reported.
    void Show(const vantori::Transaction& t, const QString& port, vantori::Language language);
    // A search's or a discovery's outcome, shown until the next reply (a remark goes with it).
    void ShowOutcome(const QString& text);
    // A remark on the user's last action (what a command left unsent, why nothing went out):
    // it replaces what the strip shows and stays in front of the replies that follow, until
    // ClearNote().
    void ShowNote(const QString& text);
    // The user acts again: the remark goes, the strip shows what came after it (if anything).
    void ClearNote();
    const QString& Note() const { return m_note; }

    // The strip's own words in the language now installed; the text shown stays in the
    // language it was told in until the next reply.
    void Retranslate();

    // The large reading at the strip's left end.
    ReadingDisplay& Display() const { return *m_display; }

    // The last reading shown (empty after an outcome or before any reply).
    const vantori::Reading& LastReading() const { return m_last; }
    // The last judged reply shown (bytes nobody asked for are never shown); nullopt before.
    const std::optional<vantori::Transaction>& LastTransaction() const { return m_lastReply; }
    // What each meter read so far.
    const vantori::MeterReadings& Readings() const { return m_readings; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Shows `body` behind the remark, if one stands.
    void ShowBody(const QString& body);
    // The reply line starts after the large reading.
    void PlaceDisplay();

    std::function<QString(const vantori::Transaction&)> m_requestName;
    ReadingDisplay* m_display;
    vantori::MeterReadings m_readings;
    vantori::Reading m_last;
    std::optional<vantori::Transaction> m_lastReply;
    QString m_note;
    // The wall clock's time of day, written once a second however many replies come in it.
    qint64 m_clockSecond = -1;
    QString m_clockText;
    QString m_body;  // what the strip shows behind the remark
};

}  // namespace reading
