#include "cli/MonitorSinks.h"

#include "monitor/LineSink.h"
#ifdef VANTORI_HAVE_MQTT
#include "publish/MqttSink.h"
#endif

namespace vantori::cli {

std::string OpenMonitorOutputs(const MonitorArgs& args, std::FILE* out, std::FILE* err,
                               MonitorOutputs& outputs) {
#ifdef VANTORI_HAVE_MQTT
    if (!args.mqttUrl.empty()) {
        std::string error;
        auto publisher = std::make_unique<MqttPublisher>(*ParseMqttUrl(args.mqttUrl, error));
        if (!publisher->Start(error))
            return "--mqtt: " + error;
        outputs.mqtt = outputs.sinks.Add(std::make_unique<MqttSink>(std::move(publisher)));
    }
#endif
    if (!args.logFolder.empty()) {
        ReadingLogOptions options;
        options.folder = args.logFolder;
        options.maxBytes = args.logMaxBytes;
        options.told = [err](const std::string& notice) {
            std::fprintf(err, "vantori-cli: --log: %s\n", notice.c_str());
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

bool CloseMonitorOutputs(MonitorOutputs& outputs, std::FILE* err) {
    outputs.sinks.Flush();
    // Rows the log still cannot write are lost now, and counted so.
    if (outputs.log)
        outputs.log->Close();
#ifdef VANTORI_HAVE_MQTT
    if (outputs.mqtt) {
        const MqttPublisher& p = outputs.mqtt->Publisher();
        std::fprintf(err, "mqtt: %llu published, %llu dropped while the broker was away\n",
                     (unsigned long long)p.Published(), (unsigned long long)p.Dropped());
    }
#endif
    bool logged = true;
    if (outputs.log) {
        const ReadingLog& log = outputs.log->Log();
        if (!log.Error().empty() || log.Dropped() > 0) {
            std::fprintf(
                err, "vantori-cli: --log: %s; %llu rows dropped\n",
                log.Error().empty() ? "every row kept was written in the end" : log.Error().c_str(),
                (unsigned long long)log.Dropped());
            logged = false;
        }
    }
    outputs.log = nullptr;
    outputs.mqtt = nullptr;
    outputs.sinks.Close();
    return logged;
}

}  // namespace vantori::cli
