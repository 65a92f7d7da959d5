#include "publish/MqttPublisher.h"

#include <mosquitto.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/NumberText.h"

namespace vantori {
namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kQosReading = 0;
constexpr int kQosStatus = 1;  // a status is retained: it must arrive
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";

// Initialised once for the process, before any client, as the library asks.
void InitLibrary() {
    static const int init = mosquitto_lib_init();
    (void)init;
}

}  // namespace

std::optional<MqttTarget> ParseMqttUrl(const std::string& url, MqttUrlFault& fault) {
    const std::string scheme = "mqtt://";
    if (url.rfind(scheme, 0) != 0) {
        fault = MqttUrlFault::Scheme;
        return std::nullopt;
    }
    const std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    MqttTarget target;
    std::string hostPort = rest.substr(0, slash);
    target.prefix = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    while (!target.prefix.empty() && target.prefix.back() == '/')
        target.prefix.pop_back();
    if (const size_t colon = hostPort.rfind(':'); colon != std::string::npos) {
        const auto port = tools::ParseWholeInt(hostPort.substr(colon + 1), 1, 65535);
        if (!port) {
            fault = MqttUrlFault::Port;
            return std::nullopt;
        }
        target.port = int(*port);
        hostPort.resize(colon);
    }
    target.host = hostPort;
    if (target.host.empty()) {
        fault = MqttUrlFault::Host;
        return std::nullopt;
    }
    if (target.prefix.empty() || target.prefix.find_first_of("+#") != std::string::npos) {
        fault = MqttUrlFault::Prefix;
        return std::nullopt;
    }
    return target;
}

const char* MqttUrlFaultText(MqttUrlFault fault) {
    switch (fault) {
        case MqttUrlFault::Scheme:
            break;
        case MqttUrlFault::Port:
            return "the port must be 1 to 65535";
        case MqttUrlFault::Host:
            return "the host is missing";
        case MqttUrlFault::Prefix:
            return "expected a topic prefix without + or # after the host";
    }
    return "expected mqtt://HOST[:PORT]/PREFIX";
}

std::optional<MqttTarget> ParseMqttUrl(const std::string& url, std::string& error) {
    MqttUrlFault fault{};
    auto target = ParseMqttUrl(url, fault);
    if (!target)
        error = MqttUrlFaultText(fault);
    return target;
}

std::string TopicLevel(const std::string& name) {
    if (name.empty())
        return "%";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string level;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (kept) {
            level += c;
            continue;
        }
        // Every byte alike, '%' and those of a multi-byte character included: the level can
        // be read back to the one name it came from.
        const auto byte = static_cast<unsigned char>(c);
        level += '%';
        level += kHex[byte >> 4];
        level += kHex[byte & 0xF];
    }
    return level;
}

MqttPublisher::MqttPublisher(MqttTarget target) : m_target(std::move(target)) {}

MqttPublisher::~MqttPublisher() {
    if (m_starter.joinable())
        m_starter.join();
    if (!m_client)
        return;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_connected)
            SendLocked({m_target.prefix + "/status", kOffline, true});
    }
    // A moment for the last messages to leave before the clean disconnect.
    for (int i = 0; i < 20 && mosquitto_want_write(m_client); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, false);
    mosquitto_destroy(m_client);
}

bool MqttPublisher::Start(std::string& error) {
    InitLibrary();
    const std::string id = "vantori-monitor-" + std::to_string(getpid());
    m_client = mosquitto_new(id.c_str(), true, this);
    if (!m_client) {
        error = "the MQTT client could not be made";
        return false;
    }
    mosquitto_connect_callback_set(m_client, &MqttPublisher::OnConnect);
    mosquitto_disconnect_callback_set(m_client, &MqttPublisher::OnDisconnect);
    // The broker says it for us when we vanish without a word.
    const std::string will = m_target.prefix + "/status";
    mosquitto_will_set(m_client, will.c_str(), int(std::string_view(kOffline).size()), kOffline,
                       kQosStatus, true);
    // A reading is a small message that should leave at once, not wait for the broker's
    // acknowledgement of the last one (Nagle's rule held readings back by tens of ms).
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    // 1 s, 2 s, 4 s ... up to 30 s between tries.
    mosquitto_reconnect_delay_set(m_client, 1, 30, true);
    // The first try resolves the broker's name, which can take seconds: not on the caller's
    // thread (the window's). A broker not there yet is tried again by the loop.
    m_starter = std::thread([this] {
        mosquitto_connect_async(m_client, m_target.host.c_str(), m_target.port, kKeepAliveSeconds);
        mosquitto_loop_start(m_client);
    });
    return true;
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
    auto* p = static_cast<MqttPublisher*>(self);
    if (rc != 0)
        return;
    const std::lock_guard<std::mutex> hold(p->m_lock);
    p->m_connected = true;
    p->SendLocked({p->m_target.prefix + "/status", kOnline, true});
    p->FlushLocked();
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int) {
    auto* p = static_cast<MqttPublisher*>(self);
    const std::lock_guard<std::mutex> hold(p->m_lock);
    p->m_connected = false;
}

bool MqttPublisher::SendLocked(const Message& m) {
    const int rc =
        mosquitto_publish(m_client, nullptr, m.topic.c_str(), int(m.payload.size()),
                          m.payload.data(), m.retained ? kQosStatus : kQosReading, m.retained);
    if (rc != MOSQ_ERR_SUCCESS)
        return false;
    ++m_published;
    return true;
}

void MqttPublisher::FlushLocked() {
    while (!m_queue.empty() && m_connected) {
        if (!SendLocked(m_queue.front()))
            return;
        m_queue.pop_front();
    }
}

void MqttPublisher::Publish(const std::string& topic, const std::string& payload, bool retained) {
    Message m{m_target.prefix + "/" + topic, payload, retained};
    const std::lock_guard<std::mutex> hold(m_lock);
    FlushLocked();
    if (m_connected && m_queue.empty() && SendLocked(m))
        return;
    if (m_queue.size() == kQueueCapacity) {
        m_queue.pop_front();
        ++m_dropped;
    }
    m_queue.push_back(std::move(m));
}

uint64_t MqttPublisher::Published() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_published;
}

uint64_t MqttPublisher::Dropped() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_dropped;
}

bool MqttPublisher::Connected() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_connected;
}

}  // namespace vantori
