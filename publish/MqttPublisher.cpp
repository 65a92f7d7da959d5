#include "publish/MqttPublisher.h"

#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/NumberText.h"

namespace vantori {
namespace {

constexpr int kKeepAliveSeconds = 10;
// At least once: a reading counts as delivered only when the broker acknowledged it.
constexpr int kQos = 1;
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";
// Debian's CA store, as openssl's hashed folder; elsewhere the library's own (OS certs).
#ifdef _WIN32
constexpr const char* kSystemCaFolder = nullptr;
#else
constexpr const char* kSystemCaFolder = "/etc/ssl/certs";
#endif

// Initialised once for the process, before any client, as the library asks.
void InitLibrary() {
    // A function's static is initialised once even when several threads arrive together; later
    // calls pass straight through.
    static const int init = mosquitto_lib_init();
    (void)init;
}

}  // namespace

std::optional<MqttTarget> ParseMqttUrl(const std::string& url, MqttUrlFault& fault) {
    MqttTarget target;
    std::string rest;
    if (url.rfind("mqtt://", 0) == 0) {
        rest = url.substr(7);
    } else if (url.rfind("mqtts://", 0) == 0) {
        rest = url.substr(8);
        target.tls = true;
        target.port = 8883;
    } else {
        fault = MqttUrlFault::Scheme;
        return std::nullopt;
    }
    // A secret in a URL ends up in `ps`, shell histories and messages: refused, whatever else
    // the URL holds.
    if (rest.substr(0, rest.find('/')).find('@') != std::string::npos) {
        fault = MqttUrlFault::Credentials;
        return std::nullopt;
    }
    const size_t slash = rest.find('/');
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
        case MqttUrlFault::Credentials:
            return "no user or password in the URL: give --mqtt-user with --mqtt-password-file "
                   "or VANTORI_MQTT_PASSWORD";
        case MqttUrlFault::Port:
            return "the port must be 1 to 65535";
        case MqttUrlFault::Host:
            return "the host is missing";
        case MqttUrlFault::Prefix:
            return "expected a topic prefix without + or # after the host";
    }
    return "expected mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX";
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

MqttPublisher::MqttPublisher(MqttTarget target, LinkTell tell)
    : m_target(std::move(target)), m_tell(std::move(tell)) {}

MqttPublisher::~MqttPublisher() {
    Finish(std::chrono::milliseconds(300));
    if (m_client)
        mosquitto_destroy(m_client);
}

bool MqttPublisher::Start(std::string& error) {
    InitLibrary();
    const std::string id = "vantori-monitor-" + std::to_string(getpid());
    m_client = mosquitto_new(id.c_str(), true, this);
    if (!m_client) {
        m_startFault = MqttStartFault::NoClient;
        error = "the MQTT client could not be made";
        return false;
    }
    if (!m_target.user.empty() &&
        mosquitto_username_pw_set(
            m_client, m_target.user.c_str(),
            m_target.password.empty() ? nullptr : m_target.password.c_str()) != MOSQ_ERR_SUCCESS) {
        m_startFault = MqttStartFault::UserRefused;
        error = "the user name was refused by the MQTT library";
        return false;
    }
    // The library keeps its own copy; this one is not kept longer than needed.
    std::fill(m_target.password.begin(), m_target.password.end(), '\0');
    m_target.password.clear();
    if (m_target.tls) {
        const char* ca = m_target.caFile.empty() ? nullptr : m_target.caFile.c_str();
        const int rc = mosquitto_tls_set(m_client, ca, ca ? nullptr : kSystemCaFolder, nullptr,
                                         nullptr, nullptr);
        if (rc == MOSQ_ERR_NOT_SUPPORTED) {
            m_startFault = MqttStartFault::NoTls;
            error =
                "this build's MQTT library has no TLS (the Windows kit's has none): "
                "mqtts:// cannot be used";
            return false;
        }
        if (rc != MOSQ_ERR_SUCCESS) {
            m_startFault = MqttStartFault::Tls;
            m_startDetail = mosquitto_strerror(rc);
            error = "TLS: " + m_startDetail;
            return false;
        }
        if (!ca)
            mosquitto_int_option(m_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    }
    mosquitto_connect_callback_set(m_client, &MqttPublisher::OnConnect);
    mosquitto_disconnect_callback_set(m_client, &MqttPublisher::OnDisconnect);
    mosquitto_publish_callback_set(m_client, &MqttPublisher::OnPublish);
    mosquitto_log_callback_set(m_client, &MqttPublisher::OnLog);
    // Publish is called from the buses' threads while Run loops on its own: the library only
    // queues there and wakes the loop.
    mosquitto_threaded_set(m_client, true);
    mosquitto_max_inflight_messages_set(m_client, unsigned(kInFlight));
    // The broker says it for us when we vanish without a word.
    const std::string will = m_target.prefix + "/status";
    mosquitto_will_set(m_client, will.c_str(), int(std::string_view(kOffline).size()), kOffline,
                       kQos, true);
    // A reading is a small message that should leave at once, not wait for the broker's
    // acknowledgement of the last one (Nagle's rule held readings back by tens of ms).
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void MqttPublisher::Run() {
    using namespace std::chrono_literals;
    auto delay = std::chrono::milliseconds(1s);
    while (true) {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_finishing)
                break;
        }
        // Asynchronous, so a broker that never answers the handshake cannot hold the thread
        // beyond the keepalive (a blocking connect waits out the kernel's SYN retries).
        int rc = mosquitto_connect_async(m_client, m_target.host.c_str(), m_target.port,
                                         kKeepAliveSeconds);
        bool wasUp = false;
        if (rc == MOSQ_ERR_SUCCESS) {
            while ((rc = mosquitto_loop(m_client, 100, 1)) == MOSQ_ERR_SUCCESS) {
                const std::lock_guard<std::mutex> hold(m_lock);
                wasUp = wasUp || m_connected;
                if (m_finishing && (!m_connected || DrainedLocked() ||
                                    std::chrono::steady_clock::now() >= m_graceUntil))
                    break;
            }
        }
        // A failed TLS handshake ends the loop without a disconnect callback; told here, once,
        // unless the callback told it already.
        if (rc != MOSQ_ERR_SUCCESS)
            Failed(Reason(rc));
        if (wasUp)
            delay = 1s;
        if (!Rest(delay))
            break;
        delay = std::min<std::chrono::milliseconds>(delay * 2, 30s);
    }
    // The offline status, unless the broker is gone (its last will says it then), before the
    // clean disconnect that cancels the will.
    bool up = false;
    int mid = 0;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        up = m_connected;
        if (up) {
            const std::string topic = m_target.prefix + "/status";
            if (mosquitto_publish(m_client, &mid, topic.c_str(),
                                  int(std::string_view(kOffline).size()), kOffline, kQos,
                                  true) == MOSQ_ERR_SUCCESS)
                m_inFlight[mid] = false;
        }
    }
    if (!up)
        return;
    const auto until = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < until &&
           mosquitto_loop(m_client, 50, 1) == MOSQ_ERR_SUCCESS) {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (!m_inFlight.count(mid))
            break;
    }
    mosquitto_disconnect(m_client);
    for (int i = 0; i < 10 && mosquitto_loop(m_client, 50, 1) == MOSQ_ERR_SUCCESS; ++i) {
    }
}

bool MqttPublisher::Rest(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> hold(m_lock);
    return !m_woken.wait_for(hold, d, [this] { return m_finishing; });
}

void MqttPublisher::Failed(const std::string& reason) {
    std::optional<MqttLinkChange> told;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_lastFault = reason;
        if (m_connected) {
            m_connected = false;
            ++m_losses;
            told = MqttLinkChange::Lost;
        } else if (!m_toldDown && !m_finishing) {
            told = m_everConnected ? MqttLinkChange::Lost : MqttLinkChange::Unreachable;
        }
        if (told)
            m_toldDown = true;
        m_woken.notify_all();
    }
    if (told && m_tell)
        m_tell(*told, reason);
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
    auto* p = static_cast<MqttPublisher*>(self);
    if (rc != 0) {
        // Refused by the broker (a wrong password, say): the library disconnects next.
        {
            const std::lock_guard<std::mutex> hold(p->m_lock);
            // MQTT 3.1.1's "bad user name or password" and "not authorised".
            p->m_loginRefused = rc == 4 || rc == 5;
        }
        p->Failed(mosquitto_connack_string(rc));
        return;
    }
    bool again = false;
    {
        const std::lock_guard<std::mutex> hold(p->m_lock);
        p->m_connected = true;
        p->m_everConnected = true;
        again = p->m_toldDown;
        p->m_toldDown = false;
        p->m_lastFault.clear();
        p->m_loginRefused = false;
        // Before the queue: a subscriber learns the monitor is back before its readings.
        const std::string topic = p->m_target.prefix + "/status";
        int mid = 0;
        if (mosquitto_publish(p->m_client, &mid, topic.c_str(),
                              int(std::string_view(kOnline).size()), kOnline, kQos,
                              true) == MOSQ_ERR_SUCCESS)
            p->m_inFlight[mid] = false;
        p->SendLocked();
        p->m_woken.notify_all();
    }
    if (again && p->m_tell)
        p->m_tell(MqttLinkChange::Connected, {});
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int rc) {
    auto* p = static_cast<MqttPublisher*>(self);
    if (rc == 0) {  // our own disconnect at the end
        const std::lock_guard<std::mutex> hold(p->m_lock);
        p->m_connected = false;
        return;
    }
    p->Failed(p->Reason(rc));
}

void MqttPublisher::OnLog(mosquitto*, void* self, int level, const char* text) {
    // Called inside the library's calls, Publish's too: never under m_lock.
    if (!(level & MOSQ_LOG_ERR) || !text)
        return;
    auto* p = static_cast<MqttPublisher*>(self);
    const std::lock_guard<std::mutex> hold(p->m_logLock);
    p->m_libraryError = text;
}

std::string MqttPublisher::Reason(int rc) {
    std::string reason = rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
    if (rc == MOSQ_ERR_TLS) {
        // OpenSSL's own reason ("certificate verify failed") comes only through the log.
        const std::lock_guard<std::mutex> hold(m_logLock);
        if (!m_libraryError.empty())
            reason += " " + m_libraryError;
    }
    return reason;
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
    auto* p = static_cast<MqttPublisher*>(self);
    const std::lock_guard<std::mutex> hold(p->m_lock);
    const auto it = p->m_inFlight.find(mid);
    if (it == p->m_inFlight.end())
        return;  // acknowledged twice (sent again after a reconnection)
    if (it->second)
        ++p->m_delivered;
    p->m_inFlight.erase(it);
    p->SendLocked();
    p->m_woken.notify_all();
}

void MqttPublisher::SendLocked() {
    // Unacknowledged messages stay with the library, which sends them again after a
    // reconnection; the rest wait here, where the queue's bound holds.
    while (m_connected && !m_finished && !m_queue.empty() &&
           m_inFlight.size() < size_t(kInFlight)) {
        const Message& m = m_queue.front();
        int mid = 0;
        if (mosquitto_publish(m_client, &mid, m.topic.c_str(), int(m.payload.size()),
                              m.payload.data(), kQos, m.retained) != MOSQ_ERR_SUCCESS)
            return;
        m_inFlight[mid] = !m.retained;
        m_queue.pop_front();
    }
}

void MqttPublisher::Publish(const std::string& topic, const std::string& payload, bool retained) {
    Message m{m_target.prefix + "/" + topic, payload, retained};
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_finished)
        return;
    if (!retained)
        ++m_readings;
    if (m_queue.size() >= kQueueCapacity) {
        // The oldest reading makes room; a status is kept, it is the meter's last word.
        auto oldest = std::find_if(m_queue.begin(), m_queue.end(),
                                   [](const Message& q) { return !q.retained; });
        if (oldest == m_queue.end())
            oldest = m_queue.begin();
        if (!oldest->retained)
            ++m_overflow;
        m_queue.erase(oldest);
    }
    m_queue.push_back(std::move(m));
    SendLocked();
}

void MqttPublisher::Finish(std::chrono::milliseconds grace) {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_finished)
            return;
        m_finishing = true;
        m_graceUntil = std::chrono::steady_clock::now() + grace;
        m_woken.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const Message& m : m_queue)
        m_lostAtEnd += m.retained ? 0 : 1;
    for (const auto& [mid, reading] : m_inFlight)
        m_lostAtEnd += reading ? 1 : 0;
    m_queue.clear();
    m_inFlight.clear();
    m_connected = false;
    m_finished = true;
}

uint64_t MqttPublisher::Readings() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_readings;
}

uint64_t MqttPublisher::Delivered() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_delivered;
}

uint64_t MqttPublisher::Dropped() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_overflow + m_lostAtEnd;
}

bool MqttPublisher::Connected() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_connected;
}

uint64_t MqttPublisher::Losses() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_losses;
}

std::string MqttPublisher::LastFault() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_lastFault;
}

bool MqttPublisher::LoginRefused() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_loginRefused;
}

}  // namespace vantori
