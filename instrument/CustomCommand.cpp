// The custom command box: its hexadecimal text sent as one command of the mode, and what of
// the text went unsent said in the reading strip until the user's next action.
#include <QStringList>

#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"
#include "protocol/Settings.h"
#include "reading/ReadingStrip.h"

namespace vantori_app {

namespace {

// A longer word is cut: the strip is one line, and the position says where the rest is.
constexpr qsizetype kUnreadWordShown = 12;

// Counted in characters as the box shows them, not in bytes of the encoding.
qsizetype CustomTextChars(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size())).size();
}

// Where the parse of `text` stopped, and at what.
QString CustomUnreadWhere(const vantori::CustomCommand& c, std::string_view text) {
    const qsizetype position = CustomTextChars(text.substr(0, c.unreadFrom)) + 1;
    if (c.atLineBreak)
        return CVantoriDlg::tr("第 %1 个字符是换行").arg(position);
    const std::string_view bytes = text.substr(c.unreadFrom, c.unreadToken);
    QString word = QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (word.size() > kUnreadWordShown)
        word = word.left(kUnreadWordShown) + QChar(0x2026);
    return CVantoriDlg::tr("第 %1 个字符起的“%2”不是十六进制").arg(position).arg(word);
}

// What of the box's text `text` the command `c` left unsent, in words; empty when it sent all.
QString CustomCommandNote(const vantori::CustomCommand& c, std::string_view text) {
    switch (c.status) {
        case vantori::CustomStatus::Empty:
            return CVantoriDlg::tr("自定义命令为空，未发送");
        case vantori::CustomStatus::NotHex:
            return CVantoriDlg::tr("自定义命令：%1，未发送").arg(CustomUnreadWhere(c, text));
        case vantori::CustomStatus::Ready: {
            QStringList parts;
            if (c.bytesLeftOut > 0) {
                parts << CVantoriDlg::tr("长度字节为 %1，多余的 %2 个字节未发送")
                             .arg(c.payload.bytes.front())
                             .arg(c.bytesLeftOut);
            }
            if (c.unread > 0) {
                parts << CVantoriDlg::tr("%1，从这里起的 %2 个字符未读")
                             .arg(CustomUnreadWhere(c, text))
                             .arg(CustomTextChars(text.substr(c.unreadFrom)));
            }
            if (parts.isEmpty())
                return {};
            return CVantoriDlg::tr("自定义命令：%1").arg(parts.join(CVantoriDlg::tr("；")));
        }
        case vantori::CustomStatus::Refused:
        case vantori::CustomStatus::TooLong:
            break;
    }
    return {};
}

}  // namespace

void CVantoriDlg::OnBnClickedCustomCmd() {
    UpdateData(true);
    const std::string text = Local8Bit(m_strCustomCmd);
    const auto command = vantori::BuildCustomCommand(Mode(), text);
    switch (command.status) {
        case vantori::CustomStatus::Empty:
        case vantori::CustomStatus::NotHex:
            m_reading->ShowNote(CustomCommandNote(command, text));
            return;
        case vantori::CustomStatus::Refused:
            dialogkit::MessageBox(
                this, tr("自定义命令的长度字节为 %1，但只给出了 %2 个字节，命令未发送。")
                          .arg(command.lengthByte)
                          .arg(command.bytesGiven));
            return;
        case vantori::CustomStatus::TooLong:
            dialogkit::MessageBox(
                this,
                tr("自定义命令有 %1 个字节，MODBUS-RTU 请求不含 CRC 最多 %2 个字节，命令未发送。")
                    .arg(command.bytesGiven)
                    .arg(vantori::kCustomModbusMax));
            return;
        case vantori::CustomStatus::Ready:
            SendPayload(command.payload);
            // Not a box to click away: the remark stands beside the reply until the next action.
            if (const QString note = CustomCommandNote(command, text); !note.isEmpty())
                m_reading->ShowNote(note);
            return;
    }
}

}  // namespace vantori_app
