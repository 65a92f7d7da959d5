// Readings to an MQTT broker through libmosquitto: a connection of its own thread, tried from
// the start and again after every failure or loss (1 s, doubling to 30 s); readings sent with
// QoS 1 and counted delivered only once the broker acknowledged them; a bounded queue for what
// waits while the broker is away or slow (the oldest reading dropped and counted); a last will
// that marks the monitor offline.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "publish/MonitorLine.h"

struct mosquitto;

namespace vantori {

struct MqttTarget {
    std::string host;
    int port = 1883;
    std::string prefix;    // topics start with it: PREFIX/status, PREFIX/BUS/ADDRESS
    bool tls = false;      // mqtts://: the broker verified against caFile or the system's CAs
    std::string caFile;    // empty: the system's CA store
    std::string user;      // empty: anonymous
    std::string password;  // a secret: handed to the library at Start and forgotten here
};

// "mqtt://HOST[:PORT]/PREFIX" or "mqtts://HOST[:PORT]/PREFIX" (TLS, port 8883 by default):
// nullopt with `error` set for anything else (another scheme, a user or password before the
// host, no host, a port outside 1..65535, no prefix, a prefix with a wildcard + or #). The
// error never repeats the URL.
std::optional<MqttTarget> ParseMqttUrl(const std::string& url, std::string& error);
// The same, saying what is wrong as one of these, for callers that word it themselves.
enum class MqttUrlFault { Scheme, Credentials, Port, Host, Prefix };
std::optional<MqttTarget> ParseMqttUrl(const std::string& url, MqttUrlFault& fault);
// The cli's words for `fault`, as the string form of ParseMqttUrl gives them.
const char* MqttUrlFaultText(MqttUrlFault fault);

// A port name as one topic level that no other name shares: letters, digits, '.', '-' and '_'
// kept, every other byte (and '%') as %XX in upper-case hex ("/dev/ttyUSB0" is
// "%2Fdev%2FttyUSB0"); the empty name is "%", which no escaped name can be.
std::string TopicLevel(const std::string& name);

// A change of the broker connection worth telling, once each: the first try failed, a working
// connection was lost, or the connection is up again after either.
enum class MqttLinkChange { Unreachable, Lost, Connected };

// Why Start refused: no client from the library, the user name refused by it, no TLS in this
// build's library, or TLS not set up (the library's words in StartDetail()).
enum class MqttStartFault { NoClient, UserRefused, NoTls, Tls };

class MqttPublisher {
  public:
    static constexpr size_t kQueueCapacity = 10000;
    // Messages handed to the library and not yet acknowledged, at most.
    static constexpr int kInFlight = 64;
    // Told on the connection's own thread, with the library's reason ("" for Connected).
    using LinkTell = std::function<void(MqttLinkChange, const std::string& reason)>;

    explicit MqttPublisher(MqttTarget target, LinkTell tell = {});
    // Finish with a short grace, for front ends that did not.
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Starts the connection's thread (the broker's name is looked up there too); false with
    // `error` only when the library refuses the client. A broker not there yet is tried again.
    bool Start(std::string& error);
    // After Start refused: why, and the library's own words where it gave some ("" else).
    std::optional<MqttStartFault> StartFault() const { return m_startFault; }
    const std::string& StartDetail() const { return m_startDetail; }
    // Publishes `payload` on PREFIX/`topic` as soon as the broker is there; a non-retained
    // message is a reading, counted.
    void Publish(const std::string& topic, const std::string& payload, bool retained);
    // Waits up to `grace` for what is queued or unacknowledged (while connected), marks the
    // monitor offline (retained), disconnects and stops the thread. The counts are final after
    // it; a second call does nothing.
    void Finish(std::chrono::milliseconds grace);

    uint64_t Readings() const;   // readings published through this, in all
    uint64_t Delivered() const;  // readings the broker acknowledged
    // Readings dropped from the full queue, and once finished also those still queued or
    // unacknowledged: Readings() == Delivered() + Dropped() after Finish.
    uint64_t Dropped() const;
    bool Connected() const;
    uint64_t Losses() const;        // working connections lost so far
    std::string LastFault() const;  // the library's words for the last failure, or ""
    // Whether the broker's last answer refused the login (user name or password), until a
    // connection is made.
    bool LoginRefused() const;
    const MqttTarget& Target() const { return m_target; }

  private:
    struct Message {
        std::string topic;  // whole, prefix included
        std::string payload;
        bool retained = false;
    };
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnPublish(mosquitto*, void* self, int mid);
    static void OnLog(mosquitto*, void* self, int level, const char* text);
    // The library's words for `rc`, with OpenSSL's last error for a TLS failure.
    std::string Reason(int rc);
    void Run();
    // A failed try or a loss, told when it changes what was told last.
    void Failed(const std::string& reason);
    // With m_lock held: hands queued messages to the library while connected and in room.
    void SendLocked();
    bool DrainedLocked() const { return m_queue.empty() && m_inFlight.empty(); }
    // Sleeps on the connection's thread up to `d`; false when told to finish meanwhile.
    bool Rest(std::chrono::milliseconds d);

    MqttTarget m_target;
    LinkTell m_tell;
    std::optional<MqttStartFault> m_startFault;
    std::string m_startDetail;
    mosquitto* m_client = nullptr;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_woken;  // a change of connection, queue or finishing
    std::deque<Message> m_queue;
    std::unordered_map<int, bool> m_inFlight;  // message id: whether a reading
    bool m_connected = false;
    bool m_everConnected = false;
    bool m_toldDown = false;  // a failure was told and no reconnection since
    bool m_finishing = false;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_graceUntil;
    uint64_t m_readings = 0;
    uint64_t m_delivered = 0;
    uint64_t m_overflow = 0;
    uint64_t m_lostAtEnd = 0;
    uint64_t m_losses = 0;
    std::string m_lastFault;
    bool m_loginRefused = false;
    std::mutex m_logLock;        // apart from m_lock: the log is written inside Publish
    std::string m_libraryError;  // the library's last error line
};

}  // namespace vantori
