#include "publish/MqttSink.h"

namespace vantori {

MqttSink::MqttSink(std::unique_ptr<MqttPublisher> publisher) : m_publisher(std::move(publisher)) {}

void MqttSink::Reading(const MonitorReading& r, std::chrono::system_clock::time_point) {
    const std::string topic = TopicLevel(r.port) + "/" + r.address;
    m_publisher->Publish(topic, MonitorJson(r), false);
    PublishStatus(topic, r.status);
}

void MqttSink::Status(const StatusChange& change) {
    PublishStatus(TopicLevel(change.port) + "/" + change.address, MeterStatusKey(change.status));
}

void MqttSink::Close() {
    // Short: a window closing or a publishing stopped should not wait long on a slow broker.
    Finish(std::chrono::milliseconds(300));
}

void MqttSink::PublishStatus(const std::string& topic, const std::string& status) {
    std::string& last = m_statuses[topic];
    if (last == status)
        return;
    last = status;
    m_publisher->Publish(topic + "/status", status, true);
}

}  // namespace vantori
