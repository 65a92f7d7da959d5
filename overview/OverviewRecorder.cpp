/*
 * Passes the overview's bus events on to two optional outlets, a log folder and an MQTT broker,
 * each of them a sink in one shared set. Starting an outlet checks its settings first and replaces
 * the sink in place only once they have passed. A tick each second flushes the sinks and emits
 * changed, so that a listener can read StateText anew; the tick runs as long as either outlet
 * does. The calls that can refuse return the reason as text for the user, and an empty string
 * means success.
 */
#include "overview/OverviewRecorder.h"

#include <QDir>
#include <QFileInfo>

#include "monitor/LogSink.h"
#include "publish/MqttSink.h"

namespace overview {

OverviewRecorder::OverviewRecorder(QObject* parent) : QObject(parent) {
    // Rows are written in blocks; a slow poll's rows still reach the file within a second or
    // two, and the broker's state is shown as it changes.
    m_tick.setInterval(1000);
    // Flushed before the signal, so that a listener reading StateText in answer sees the state
    // after this flush.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_sinks.Flush();
        emit changed();
    });
}

// Closed while the recorder is still whole: the log's callback holds a pointer to it.
OverviewRecorder::~OverviewRecorder() {
    m_sinks.Close();
}

QString OverviewRecorder::StartLog(const QString& folder, int maxMegabytes) {
    if (folder.trimmed().isEmpty())
        return tr("请选择记录文件夹");
    const QFileInfo info(folder);
    if (!info.isDir())
        return tr("%1 不是一个文件夹").arg(folder);
    if (!info.isWritable())
        return tr("%1 不可写").arg(folder);
    vantori::ReadingLogOptions options;
    options.folder = QDir(folder).absolutePath().toStdString();
    // Megabytes to bytes: 100 becomes 104857600, and a negative number counts as 0. Widened before
    // the shift, since 2048 MB would already overflow an int.
    options.maxBytes = uint64_t(std::max(0, maxMegabytes)) << 20;
    // Told from inside a write, on this thread; shown after it, in the window's words.
    options.told = [this](const vantori::ReadingLog& log) {
        // The text is made now, while the log is at hand; the queued call runs later and carries
        // only the finished string. With this recorder as its context, the call is dropped if the
        // recorder goes first.
        const QString notice = tr("记录文件 %1 已被删除或移走：已重建文件夹，读数接着写入 %2")
                                   .arg(QString::fromStdString(log.LostPath()),
                                        QString::fromStdString(log.CurrentPath()));
        QMetaObject::invokeMethod(
            this, [this, notice] { emit told(notice); }, Qt::QueuedConnection);
    };
    // Only after the checks above: a refused folder leaves a running log as it was.
    m_sinks.Remove(m_log);
    m_log = m_sinks.Add(std::make_unique<vantori::LogSink>(options));
    m_logFolder = QDir(folder).absolutePath();
    m_tick.start();
    emit changed();
    return {};
}

void OverviewRecorder::StopLog() {
    m_sinks.Remove(m_log);  // writes what waits
    // The set owned the sink, so the pointer must not outlive the removal; null also means "not
    // logging" to StateText and StopMqtt.
    m_log = nullptr;
    // The tick is shared, so it stops only when the other outlet is off as well.
    if (!m_mqtt)
        m_tick.stop();
    emit changed();
}

QString OverviewRecorder::ParseMqtt(const QString& url, vantori::MqttTarget& target) {
    vantori::MqttUrlFault fault{};
    const auto parsed = vantori::ParseMqttUrl(url.trimmed().toStdString(), fault);
    if (parsed) {
        target = *parsed;
        return {};
    }
    // No default case: a wrong scheme leaves the switch and gets the general text, which shows
    // both accepted forms.
    switch (fault) {
        case vantori::MqttUrlFault::Scheme:
            break;
        case vantori::MqttUrlFault::Credentials:
            return tr("MQTT 地址有误：地址中不可含用户名或密码");
        case vantori::MqttUrlFault::Port:
            return tr("MQTT 地址有误：端口应为 1 到 65535");
        case vantori::MqttUrlFault::Host:
            return tr("MQTT 地址有误：缺少主机");
        case vantori::MqttUrlFault::Prefix:
            return tr("MQTT 地址有误：主机之后应有主题前缀（不含 + 或 #）");
    }
    return tr("MQTT 地址有误：应为 mqtt://主机[:端口]/前缀 或 mqtts://主机[:端口]/前缀");
}

QString OverviewRecorder::StartFaultText(const vantori::MqttPublisher& mqtt) {
    // A publisher that names no fault is told as one without a client.
    switch (mqtt.StartFault().value_or(vantori::MqttStartFault::NoClient)) {
        case vantori::MqttStartFault::NoClient:
            return tr("MQTT 库无法创建客户端");
        case vantori::MqttStartFault::UserRefused:
            return tr("MQTT 库不接受这个用户名");
        case vantori::MqttStartFault::NoTls:
            return tr("这个版本的 MQTT 库不支持 TLS，无法使用 mqtts://");
        case vantori::MqttStartFault::Tls:
            break;
    }
    return tr("TLS 设置失败（系统：%1）").arg(QString::fromStdString(mqtt.StartDetail()));
}

QString OverviewRecorder::StartMqtt(const QString& url) {
    vantori::MqttTarget target;
    if (QString why = ParseMqtt(url, target); !why.isEmpty())
        return why;
    return StartMqtt(std::move(target));
}

QString OverviewRecorder::StartMqtt(vantori::MqttTarget target) {
    std::string error;
    auto mqtt = std::make_unique<vantori::MqttPublisher>(std::move(target));
    if (!mqtt->Start(error))
        return tr("MQTT 未启动：%1").arg(StartFaultText(*mqtt));
    // The new publisher has started by now; had it failed, the earlier one would still be in
    // place.
    m_sinks.Remove(m_mqtt);
    // A new sink: every meter's status is told again.
    m_mqtt = m_sinks.Add(std::make_unique<vantori::MqttSink>(std::move(mqtt)));
    m_tick.start();
    emit changed();
    return {};
}

void OverviewRecorder::StopMqtt() {
    m_sinks.Remove(m_mqtt);  // says offline and disconnects
    m_mqtt = nullptr;
    if (!m_log)
        m_tick.stop();
    emit changed();
}

void OverviewRecorder::Record(const vantori::BusEvent& e) {
    m_sinks.Deliver(e);
}

QString OverviewRecorder::StateText() const {
    QStringList lines;
    if (m_log) {
        const vantori::ReadingLog& log = m_log->Log();
        const QString file = QString::fromStdString(log.CurrentPath());
        // Until the log has a current file, the folder stands in for it.
        QString line = tr("记录到 %1").arg(file.isEmpty() ? m_logFolder : file);
        if (!log.Error().empty())
            line += tr("（写入失败：%1，读数暂存待写）").arg(QString::fromStdString(log.Error()));
        if (log.Dropped() > 0)
            line += tr("，丢弃 %1 行").arg(log.Dropped());
        lines << line;
    }
    if (m_mqtt) {
        const vantori::MqttPublisher& mqtt = m_mqtt->Publisher();
        const vantori::MqttTarget& t = mqtt.Target();
        // User "lab", host "broker", port 1883 and prefix "plant" read lab@broker:1883/plant;
        // without a user the @ goes too.
        const QString where =
            QStringLiteral("%1%2:%3/%4")
                .arg(t.user.empty() ? QString() : QString::fromStdString(t.user) + u'@')
                .arg(QString::fromStdString(t.host))
                .arg(t.port)
                .arg(QString::fromStdString(t.prefix));
        QString line = mqtt.Connected() ? tr("MQTT %1：已连接").arg(where)
                                        : tr("MQTT %1：未连接，重试中").arg(where);
        // A refused login is told ahead of the last fault, and neither is shown once the
        // connection stands.
        if (!mqtt.Connected() && mqtt.LoginRefused())
            line += tr("（代理拒绝登录：用户名或密码错误）");
        else if (!mqtt.Connected() && !mqtt.LastFault().empty())
            line += tr("（%1）").arg(QString::fromStdString(mqtt.LastFault()));
        line += tr("，已送达 %1，丢弃 %2").arg(mqtt.Delivered()).arg(mqtt.Dropped());
        // Each loss stays told, even one the broker recovered from between two refreshes.
        if (mqtt.Losses() > 0)
            line += tr("，连接中断 %1 次").arg(mqtt.Losses());
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace overview
