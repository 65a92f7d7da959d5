/*
 * Builds the places a reading goes to and later shuts them down with a verdict on whether any were
 * lost. Opening adds an MQTT sink and a log sink when the arguments ask for them, and a line sink
 * for the output stream in every case. The sinks are owned by one collection, while two extra
 * handles to the MQTT and log sinks are kept for closing. Closing has to flush and finish first,
 * then read the counters, then drop the handles and close the collection. Problems met while
 * running are written to the error stream.
 */
#include "cli/MonitorSinks.h"

#include <cstdlib>
#include <fstream>

#include "monitor/LineSink.h"
#ifdef VANTORI_HAVE_MQTT
#include "publish/MqttSink.h"
#endif

namespace vantori::cli {

#ifdef VANTORI_HAVE_MQTT
namespace {

// The password from the first line of `file`, or without one from VANTORI_MQTT_PASSWORD (none:
// the user logs in without). False with `error` naming the file, never its text.
bool ReadMqttPassword(const std::string& file, std::string& password, std::string& error) {
    // Without a file, an unset variable leaves the password as it was and still counts as success.
    if (file.empty()) {
        if (const char* env = std::getenv("VANTORI_MQTT_PASSWORD"))
            password = env;
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    // getline fails on a file with no bytes at all, so that reads as "cannot be read"; a file that
    // starts with a line break gives an empty first line and the other message below.
    if (!in || !std::getline(in, password)) {
        error = "--mqtt-password-file: " + file + ": cannot be read";
        return false;
    }
    // getline removes the line feed only. A file with Windows line ends would otherwise add a
    // carriage return to the password, and the login would fail.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.empty()) {
        error = "--mqtt-password-file: " + file + ": the first line is empty";
        return false;
    }
    return true;
}

}  // namespace
#endif

// Returns an empty string on success, otherwise the error text. An MQTT failure returns before the
// log and line sinks are added. `out` and `err` are kept by the sinks and callbacks, so both
// streams must stay open until the outputs are closed.
std::string OpenMonitorOutputs(const MonitorArgs& args, std::FILE* out, std::FILE* err,
                               MonitorOutputs& outputs) {
#ifdef VANTORI_HAVE_MQTT
    if (!args.mqttUrl.empty()) {
        std::string error;
        // Dereferenced without a test: the URL must be one that ParseMonitorArgs has already
        // accepted.
        MqttTarget target = *ParseMqttUrl(args.mqttUrl, error);
        target.caFile = args.mqttCa;
        target.user = args.mqttUser;
        // The password is looked up only for a named user, so the environment variable has no
        // effect without --mqtt-user.
        if (!target.user.empty()) {
            if (!ReadMqttPassword(args.mqttPasswordFile, target.password, error))
                return error;
            // Allowed (a closed plant network may have no TLS), but never without a word.
            if (!target.tls && !target.password.empty()) {
                std::fprintf(err,
                             "vantori-cli: --mqtt: the password goes unencrypted over "
                             "mqtt://; mqtts:// keeps it secret\n");
                std::fflush(err);
            }
        }
        // Built before `target` is moved into the publisher. The callback captures it by value
        // because it runs long after this function has returned.
        const std::string where = target.host + ":" + std::to_string(target.port);
        // Told from the connection's thread, once per change: each retry in silence.
        auto tell = [err, where](MqttLinkChange change, const std::string& reason) {
            switch (change) {
                case MqttLinkChange::Unreachable:
                    std::fprintf(err,
                                 "vantori-cli: --mqtt: %s: cannot connect (%s); trying again\n",
                                 where.c_str(), reason.c_str());
                    break;
                case MqttLinkChange::Lost:
                    std::fprintf(err,
                                 "vantori-cli: --mqtt: %s: connection lost (%s); trying again\n",
                                 where.c_str(), reason.c_str());
                    break;
                case MqttLinkChange::Connected:
                    std::fprintf(err, "vantori-cli: --mqtt: %s: connected\n", where.c_str());
                    break;
            }
            std::fflush(err);
        };
        auto publisher = std::make_unique<MqttPublisher>(std::move(target), tell);
        if (!publisher->Start(error))
            return "--mqtt: " + error;
        // The collection takes ownership, and `outputs.mqtt` merely points at the sink for the
        // final count.
        outputs.mqtt = outputs.sinks.Add(std::make_unique<MqttSink>(std::move(publisher)));
    }
#endif
    if (!args.logFolder.empty()) {
        ReadingLogOptions options;
        options.folder = args.logFolder;
        options.maxBytes = args.logMaxBytes;
        options.told = [err](const ReadingLog& log) {
            std::fprintf(err, "vantori-cli: --log: %s\n", log.Notice().c_str());
            std::fflush(err);
        };
        outputs.log =
            outputs.sinks.Add(std::make_unique<LogSink>(options, [err](const std::string& error) {
                std::fprintf(err, "vantori-cli: --log: %s (rows kept until it can write)\n",
                             error.c_str());
                std::fflush(err);
            }));
    }
    outputs.sinks.Add(std::make_unique<LineSink>(
        out, args.output == Output::Csv ? LineFormat::Csv : LineFormat::Json));
    return {};
}

// Returns false when a reading was dropped on the way to the broker, or when the log dropped rows
// or still reports an error.
bool CloseMonitorOutputs(MonitorOutputs& outputs, std::FILE* err) {
    outputs.sinks.Flush();
    // Rows the log still cannot write are lost now, and counted so.
    if (outputs.log)
        outputs.log->Close();
    bool kept = true;
#ifdef VANTORI_HAVE_MQTT
    if (outputs.mqtt) {
        // A broker still there gets a moment to acknowledge the last readings.
        outputs.mqtt->Finish(std::chrono::seconds(2));
        const MqttPublisher& p = outputs.mqtt->Publisher();
        std::fprintf(err, "mqtt: %llu delivered, %llu dropped\n", (unsigned long long)p.Delivered(),
                     (unsigned long long)p.Dropped());
        kept = p.Dropped() == 0;
    }
#endif
    if (outputs.log) {
        const ReadingLog& log = outputs.log->Log();
        // Rows can be dropped although the log recovered later. The error is then empty, so the
        // message says so and gives the count, and the result is still false.
        if (!log.Error().empty() || log.Dropped() > 0) {
            std::fprintf(
                err, "vantori-cli: --log: %s; %llu rows dropped\n",
                log.Error().empty() ? "every row kept was written in the end" : log.Error().c_str(),
                (unsigned long long)log.Dropped());
            kept = false;
        }
    }
    // Cleared before the collection closes, so nothing can reach a sink through these handles
    // afterwards.
    outputs.log = nullptr;
    outputs.mqtt = nullptr;
    outputs.sinks.Close();
    return kept;
}

}  // namespace vantori::cli
