#include "terminal/PortList.h"

#include <QCoreApplication>

namespace vantori_app {

PortBoxContent MergePortList(const QStringList& listed, const QString& extra,
                             const QString& selected, const QString& text) {
    PortBoxContent content;
    content.names = listed;
    // A port the user chose or named on the command line stays, so a refresh never changes
    // what the open button would open; an unplugged port nobody chose goes.
    for (const QString& kept : {extra, selected}) {
        if (!kept.isEmpty() && !content.names.contains(kept))
            content.names.append(kept);
    }
    // An empty box takes the first port, as the list at start does: a newly plugged adapter
    // is then the one the open button opens.
    if (text.isEmpty())
        content.current = content.names.isEmpty() ? -1 : 0;
    else
        content.current = static_cast<int>(content.names.indexOf(text));
    return content;
}

QString PortToolTip(const vantori::SerialLine::PortInfo& info) {
    QString tip = info.name;
    const std::pair<const char*, QString> lines[] = {
        {QT_TRANSLATE_NOOP("vantori_app::PortList", "描述：%1"), info.description},
        {QT_TRANSLATE_NOOP("vantori_app::PortList", "制造商：%1"), info.manufacturer},
        {QT_TRANSLATE_NOOP("vantori_app::PortList", "序列号：%1"), info.serialNumber},
    };
    for (const auto& [label, value] : lines) {
        if (!value.trimmed().isEmpty())
            tip += u'\n' + QCoreApplication::translate("vantori_app::PortList", label).arg(value);
    }
    return tip;
}

}  // namespace vantori_app
