// Readings to an MQTT broker through libmosquitto: a connection kept in the background with
// reconnects at a growing pace, a last will that marks the monitor offline, and a bounded
// queue for what is published while the broker is away (the oldest dropped and counted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "publish/MonitorLine.h"

struct mosquitto;

namespace vantori {

struct MqttTarget {
    std::string host;
    int port = 1883;
    std::string prefix;  // topics start with it: PREFIX/status, PREFIX/BUS/ADDRESS
};

// "mqtt://HOST[:PORT]/PREFIX": nullopt with `error` set for anything else (another scheme, no
// host, a port outside 1..65535, no prefix, a prefix with a wildcard + or #).
std::optional<MqttTarget> ParseMqttUrl(const std::string& url, std::string& error);
// The same, saying what is wrong as one of these, for callers that word it themselves.
enum class MqttUrlFault { Scheme, Port, Host, Prefix };
std::optional<MqttTarget> ParseMqttUrl(const std::string& url, MqttUrlFault& fault);
// The cli's words for `fault`, as the string form of ParseMqttUrl gives them.
const char* MqttUrlFaultText(MqttUrlFault fault);

// A port name as one topic level that no other name shares: letters, digits, '.', '-' and '_'
// kept, every other byte (and '%') as %XX in upper-case hex ("/dev/ttyUSB0" is
// "%2Fdev%2FttyUSB0"); the empty name is "%", which no escaped name can be.
std::string TopicLevel(const std::string& name);

class MqttPublisher {
  public:
    static constexpr size_t kQueueCapacity = 10000;

    explicit MqttPublisher(MqttTarget target);
    // Marks the monitor offline (retained) and disconnects, waiting a moment for the send.
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Starts the connection in the background (the broker's name is looked up there too); false
    // with `error` only when the library refuses the client. A broker not there yet is tried
    // again.
    bool Start(std::string& error);
    // Publishes `payload` on PREFIX/`topic` now, or queues it while the broker is away.
    void Publish(const std::string& topic, const std::string& payload, bool retained);

    uint64_t Published() const;
    uint64_t Dropped() const;  // queued messages that made room for newer ones
    bool Connected() const;
    const MqttTarget& Target() const { return m_target; }

  private:
    struct Message {
        std::string topic;  // whole, prefix included
        std::string payload;
        bool retained = false;
    };
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    // With m_lock held: true when the library took it.
    bool SendLocked(const Message& m);
    void FlushLocked();

    MqttTarget m_target;
    mosquitto* m_client = nullptr;
    std::thread m_starter;  // the first connection try and the loop's start
    mutable std::mutex m_lock;
    std::deque<Message> m_queue;
    bool m_connected = false;
    uint64_t m_published = 0;
    uint64_t m_dropped = 0;
};

}  // namespace vantori
