// A real mosquitto broker of our own on loopback and a subscriber through libmosquitto, for the
// tests of what the monitor and the overview window publish. Free of any test framework.
#pragma once

#include <mosquitto.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackPort.h"
#include "support/Process.h"

namespace vantori::test {

inline constexpr const char* kBroker = "/usr/sbin/mosquitto";

// A broker of our own on loopback, with a generated configuration; no persistence, so a
// restart forgets retained messages as a fresh broker would.
class Broker {
  public:
    // Its configuration goes into `folder`, which outlives it; `settings` are lines of
    // mosquitto.conf for its listener and logins (a TLS listener, a password file).
    explicit Broker(const std::string& folder,
                    const std::string& settings = "allow_anonymous true\n")
        : m_port(FreeLoopbackPort()), m_config(folder + "/broker.conf") {
        const std::string text = "listener " + std::to_string(m_port) + " 127.0.0.1\n" + settings +
                                 "persistence false\n";
        if (std::FILE* f = std::fopen(m_config.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    // Whether Debian's mosquitto is there to be run.
    static bool Installed() { return access(kBroker, X_OK) == 0; }
    bool Start() {
        m_process = std::make_unique<Background>(kBroker, std::vector<std::string>{"-c", m_config});
        // Up once a client can connect.
        using Clock = std::chrono::steady_clock;
        for (const auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
            if (Listening(m_port))
                return true;
        }
        return false;
    }
    void Stop() { m_process->Stop(SIGTERM); }
    // Stalls it as a hung broker would (its socket stays open, nothing is read or answered),
    // and lets it go on.
    void Pause() { m_process->Signal(SIGSTOP); }
    void Resume() { m_process->Signal(SIGCONT); }
    int Port() const { return m_port; }
    std::string Url(const std::string& prefix, const std::string& scheme = "mqtt") const {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + "/" + prefix;
    }

  private:
    int m_port;
    std::string m_config;
    std::unique_ptr<Background> m_process;
};

// The topic level a port name is published under, written here from the rule (letters,
// digits, '.', '-', '_' kept, every other byte %XX) rather than taken from the code under test.
inline std::string TopicLevelOf(const std::string& port) {
    std::string level;
    for (const char c : port) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') {
            level += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            level += hex;
        }
    }
    return level;
}

// The counts the monitor ends with: "mqtt: N delivered, M dropped".
struct Counts {
    long delivered = -1, dropped = -1;
};
inline Counts CountsIn(const std::string& err) {
    Counts c;
    const size_t at = err.rfind("mqtt: ");  // the last line, not an "--mqtt: " before it
    if (at != std::string::npos)
        std::sscanf(err.c_str() + at, "mqtt: %ld delivered, %ld dropped", &c.delivered, &c.dropped);
    return c;
}

struct Message {
    std::string topic, payload;
    bool retained = false;
};

// A subscriber through the same client library a plant system would use.
class Subscriber {
  public:
    Subscriber(int port, const std::string& topic) : m_topic(topic) {
        mosquitto_lib_init();
        m_client = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(m_client, [](mosquitto* c, void* self, int rc) {
            if (rc == 0)
                mosquitto_subscribe(c, nullptr, static_cast<Subscriber*>(self)->m_topic.c_str(), 1);
        });
        mosquitto_message_callback_set(m_client, [](mosquitto*, void* self,
                                                    const mosquitto_message* m) {
            auto* s = static_cast<Subscriber*>(self);
            const std::lock_guard<std::mutex> hold(s->m_lock);
            s->m_messages.push_back(
                {m->topic, std::string(static_cast<const char*>(m->payload), size_t(m->payloadlen)),
                 m->retain});
            s->m_changed.notify_all();
        });
        mosquitto_connect(m_client, "127.0.0.1", port, 10);
        mosquitto_loop_start(m_client);
    }
    ~Subscriber() {
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
    }
    // Waits until a message satisfies `wanted`; whether one did within `limit`.
    template <typename Wanted>
    bool WaitFor(Wanted wanted, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(
            hold, limit, [&] { return std::any_of(m_messages.begin(), m_messages.end(), wanted); });
    }
    std::vector<Message> Messages() {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_messages;
    }

  private:
    std::string m_topic;
    mosquitto* m_client;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
};

}  // namespace vantori::test
