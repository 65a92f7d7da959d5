// Where the overview's readings go besides its table: the reading log (CSV files in a folder,
// rotated by day and by size) and an MQTT broker, each reading as the cli's monitor publishes
// it. Either can be on or off while polling runs; it lives with the overview's model, so a
// window made again in a new language finds it as it was.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vantori {
class MqttPublisher;
class ReadingLog;
struct MonitorReading;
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
    bool Logging() const { return bool(m_log); }

    // Publishes every reading from now on to "mqtt://HOST[:PORT]/PREFIX": the reading on
    // PREFIX/PORT/ADDRESS, a meter's status retained on .../status when it changes. A broker
    // not there yet is tried again in the background. Empty text when started, else why not.
    QString StartMqtt(const QString& url);
    void StopMqtt();
    bool Publishing() const { return bool(m_mqtt); }

    // A reading of meter `meter` (the overview's row), taken at `at`, to what is on.
    void Record(size_t meter, const vantori::MonitorReading& r,
                std::chrono::system_clock::time_point at);
    // The meters were replaced: their last published statuses are forgotten.
    void MetersChanged();

    // One line each for what is on: the file written and a failure, the broker's state and
    // counts. Empty when neither is on.
    QString StateText() const;

  signals:
    void changed();  // started, stopped, or a state worth showing changed

  private:
    void Flush();

    std::unique_ptr<vantori::ReadingLog> m_log;
    QString m_logFolder;
    std::unique_ptr<vantori::MqttPublisher> m_mqtt;
    std::vector<std::string> m_statuses;  // per meter, as last published
    QTimer m_tick;                        // writes rows that wait and refreshes the state shown
};

}  // namespace overview
