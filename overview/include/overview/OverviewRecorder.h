// Where the overview's readings go besides its table: the outputs it chose, registered as the
// monitor's sinks: the reading log (CSV files in a folder, rotated by day and by size) and an
// MQTT broker, each reading and status as the cli's monitor publishes it. Either can be on or
// off while polling runs; it lives with the overview's model, so a window made again in a new
// language finds it as it was.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include "monitor/ReadingSink.h"

namespace vantori {
class LogSink;
class MqttSink;
class MqttPublisher;
struct MqttTarget;
}  // namespace vantori

namespace overview {

class OverviewRecorder : public QObject {
    Q_OBJECT
  public:
    explicit OverviewRecorder(QObject* parent = nullptr);
    ~OverviewRecorder() override;  // writes what waits, says offline to the broker

    // Logs every reading from now on to files in `folder` (which must exist), a new file each
    // UTC day and before one would pass `maxMegabytes` (0: by day only). Empty text when
    // started, else why not.
    QString StartLog(const QString& folder, int maxMegabytes);
    void StopLog();  // writes what waits
    bool Logging() const { return m_log != nullptr; }

    // "mqtt://HOST[:PORT]/PREFIX" or "mqtts://..." as the publisher's target (no login yet):
    // empty text when it is one, else what is wrong, in the window's language.
    static QString ParseMqtt(const QString& url, vantori::MqttTarget& target);
    // Why `mqtt` refused to start, in the window's language (the library's words as detail).
    static QString StartFaultText(const vantori::MqttPublisher& mqtt);
    // Publishes every reading from now on to `url` (anonymously) or `target`: the reading on
    // PREFIX/PORT/ADDRESS, a meter's status retained on .../status when it changes. A broker
    // not there yet is tried again in the background. Empty text when started, else why not.
    QString StartMqtt(const QString& url);
    QString StartMqtt(vantori::MqttTarget target);
    void StopMqtt();
    bool Publishing() const { return m_mqtt != nullptr; }

    // A bus's event (a reading, a status change) to what is on.
    void Record(const vantori::BusEvent& e);

    // One line each for what is on: the file written and a failure, the broker's state and
    // counts. Empty when neither is on.
    QString StateText() const;

  signals:
    void changed();  // started, stopped, or a state worth showing changed
    // Once each time the log's file was found removed or moved (its folder too) and the log
    // went on in a new file, in the window's language.
    void told(const QString& notice);

  private:
    vantori::SinkList m_sinks;
    vantori::LogSink* m_log = nullptr;  // in m_sinks while logging
    QString m_logFolder;
    vantori::MqttSink* m_mqtt = nullptr;  // in m_sinks while publishing
    QTimer m_tick;                        // writes rows that wait and refreshes the state shown
};

}  // namespace overview
