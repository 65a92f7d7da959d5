#include "session/PortLossText.h"

#include <QCoreApplication>

namespace session {

QString PortLossText(const vantori::SerialLine::Loss& loss) {
    using Cause = vantori::SerialLine::Loss::Cause;
    const char* words = nullptr;
    switch (loss.cause) {
        case Cause::HungUp:
            words = QT_TRANSLATE_NOOP("session::PortLoss", "设备已挂断（读取时遇到文件结尾）");
            break;
        case Cause::DeviceFailed:
            words = QT_TRANSLATE_NOOP("session::PortLoss", "设备读写出错");
            break;
        case Cause::ServerClosed:
            words = QT_TRANSLATE_NOOP("session::PortLoss", "服务器关闭了连接");
            break;
        case Cause::ConnectionFailed:
            words = QT_TRANSLATE_NOOP("session::PortLoss", "网络连接出错");
            break;
    }
    const QString text = QCoreApplication::translate("session::PortLoss", words);
    if (loss.detail.isEmpty())
        return text;
    // The system's own words stay as it gave them: they are what a search or a vendor knows.
    return QCoreApplication::translate("session::PortLoss", "%1（系统：%2）")
        .arg(text, loss.detail);
}

}  // namespace session
