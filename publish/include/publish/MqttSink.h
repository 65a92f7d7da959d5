// An MQTT broker as an output: each reading's JSON line on PREFIX/BUS/ADDRESS, a meter's status
// retained on PREFIX/BUS/ADDRESS/status whenever it changes (a lost port included), the
// monitor's own status (a last will) on PREFIX/status.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "monitor/ReadingSink.h"
#include "publish/MqttPublisher.h"

namespace vantori {

class MqttSink : public ReadingSink {
  public:
    // Publishes through `publisher`, started or not.
    explicit MqttSink(std::unique_ptr<MqttPublisher> publisher);
    void Reading(const MonitorReading& r, std::chrono::system_clock::time_point at) override;
    void Status(const StatusChange& change) override;
    // Gives what waits a moment to be acknowledged, then says offline and disconnects.
    void Close() override;
    // The same with the caller's grace (see MqttPublisher::Finish); the counts are final after.
    void Finish(std::chrono::milliseconds grace) { m_publisher->Finish(grace); }

    // Its counts and connection, for the front end to show.
    const MqttPublisher& Publisher() const { return *m_publisher; }

  private:
    void PublishStatus(const std::string& topic, const std::string& status);

    std::unique_ptr<MqttPublisher> m_publisher;
    std::map<std::string, std::string> m_statuses;  // per meter's topic, as last published
};

}  // namespace vantori
