// Keeping data in files: the received data saved, a file loaded into the send box.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStringDecoder>

#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "capture/AtomicSave.h"
#include "dialogkit/FileDialog.h"
#include "dialogkit/MessageBox.h"
#include "protocol/HexText.h"

namespace vantori_app {

namespace {
const QString kFolderKey = QStringLiteral("files/folder");

// The home folder is used until a first path has been chosen.
QString DataFolder() {
    return QSettings().value(kFolderKey, QDir::homePath()).toString();
}

// Saving and loading share this one folder. Both store it as soon as a path is chosen, so it is
// remembered even when the save or the load then fails.
void StoreDataFolder(const QString& chosenFile) {
    QSettings().setValue(kFolderKey, QFileInfo(chosenFile).absolutePath());
}
}  // namespace

void CVantoriDlg::AddDataFileMenuEntries() {
    // The entries start without text. RetranslateDataFileMenuEntries fills them in and uses all
    // four actions, so it has to run after this method.
    m_actSaveData = m_menuFile->addAction(QString());
    m_actSaveData->setShortcut(QKeySequence::Save);
    connect(m_actSaveData, &QAction::triggered, this, &CVantoriDlg::SaveData);
    m_actLoadFile = m_menuFile->addAction(QString());
    m_actLoadFile->setShortcut(QKeySequence::Open);
    connect(m_actLoadFile, &QAction::triggered, this, &CVantoriDlg::LoadFile);
    m_menuFile->addSeparator();
    m_actStartCapture = m_menuFile->addAction(QString());
    connect(m_actStartCapture, &QAction::triggered, this, &CVantoriDlg::StartCapture);
    m_actStopCapture = m_menuFile->addAction(QString());
    m_actStopCapture->setEnabled(false);
    connect(m_actStopCapture, &QAction::triggered, this, &CVantoriDlg::StopCapture);
    m_menuFile->addSeparator();
}

void CVantoriDlg::RetranslateDataFileMenuEntries() {
    m_actSaveData->setText(tr("保存数据(&S)…"));
    m_actLoadFile->setText(tr("文件载入(&O)…"));
    m_actStartCapture->setText(tr("开始记录(&R)…"));
    m_actStopCapture->setText(tr("停止记录(&E)"));
}

void CVantoriDlg::SaveData() {
    const uint64_t dropped = m_rawHistory.Dropped();
    // The order counts: answer.filter is an index into this list, and index 1 selects the raw
    // bytes, anything else the displayed text. The dropped count was read before the dialog
    // opened, so the label does not follow bytes dropped while it is open.
    const QStringList filters{
        tr("显示的文本，UTF-8 (*.txt)"),
        dropped == 0
            ? tr("接收的原始字节 (*.bin)")
            : tr("接收的原始字节，最早的 %1 字节已超出 64 MiB 而丢弃 (*.bin)").arg(dropped)};
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetSaveFileName(this, tr("保存数据"), DataFolder(), filters);
    // An empty path means no file was chosen; the stored folder then stays as it was.
    if (answer.path.isEmpty())
        return;
    StoreDataFolder(answer.path);
    // Taken now: what arrived while the dialog was open is in it too.
    const QByteArray data =
        answer.filter == 1 ? m_rawHistory.Bytes() : m_editReceive.text().toUtf8();
    const capture::SaveResult saved = capture::SaveAtomically(answer.path, data);
    if (!saved.ok) {
        dialogkit::MessageBox(this,
                              tr("无法保存到 %1：%2\n原有的文件没有改动。")
                                  .arg(QDir::toNativeSeparators(answer.path), saved.error),
                              {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
    }
}

void CVantoriDlg::LoadFile() {
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetOpenFileName(this, tr("文件载入"), DataFolder(), {tr("所有文件 (*)")});
    if (answer.path.isEmpty())
        return;
    StoreDataFolder(answer.path);
    const QString shown = QDir::toNativeSeparators(answer.path);
    // Each refusal is followed by a return before the send text, its box or the hexadecimal check
    // box is touched, so a refused load leaves all three as they were.
    const auto refuse = [&](const QString& text) {
        dialogkit::MessageBox(this, text, {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
    };
    const QFileInfo info(answer.path);
    if (info.isDir()) {
        refuse(tr("无法读取 %1：%2").arg(shown, QStringLiteral("Is a directory")));
        return;
    }
    const auto tooBig = [&](qint64 size) {
        refuse(tr("文件 %1 有 %2 字节，超过载入上限 %3 字节（1 MiB），没有载入。")
                   .arg(shown)
                   .arg(size)
                   .arg(kMaxLoadBytes));
    };
    // Turns a large file away before it is opened. The size may be unknown at this point, so the
    // length really read is checked again further down.
    if (info.size() > kMaxLoadBytes) {
        tooBig(info.size());
        return;
    }
    QFile file(answer.path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(tr("无法读取 %1：%2").arg(shown, file.errorString()));
        return;
    }
    // A file whose size the system does not tell (a device, a pipe) is read within the limit.
    const QByteArray data = file.read(kMaxLoadBytes + 1);
    // read() gives an empty array after an error as well as for an empty file; error() tells the
    // two apart.
    if (file.error() != QFileDevice::NoError) {
        refuse(tr("无法读取 %1：%2").arg(shown, file.errorString()));
        return;
    }
    // One byte more than the limit was asked for, so too long a source shows itself without being
    // read whole: with a limit of 1048576 bytes, 1048577 bytes read are enough to refuse it.
    if (data.size() > kMaxLoadBytes) {
        // A source that reports size 0 is shown with the 1048577 bytes read, which is a lower
        // bound and not its full length.
        tooBig(qMax<qint64>(info.size(), data.size()));
        return;
    }
    // A working copy: the check box itself changes only once the data is certain to be loaded.
    bool hex = m_chkHexSend.m_bChecked;
    QString text;
    if (!hex) {
        // The file is decoded as one whole, so a character cut off at its end is not kept back for
        // a later call.
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        // decode() converts only when its result is assigned to the string, so hasError() means
        // something only after this line.
        text = decoder.decode(data);
        // A zero byte would be cut off on the way back to the port: not text either.
        if (decoder.hasError() || data.contains('\0')) {
            const int reply = dialogkit::MessageBox(
                this, tr("文件 %1 不是系统编码的文本。\n改按十六进制载入吗？").arg(shown), {},
                dialogkit::MbButtons::OkCancel, dialogkit::MbIcon::Question);
            if (reply != dialogkit::kIdOk)
                return;
            hex = true;
        }
    }
    if (hex) {
        text = FromAscii(vantori::FormatByteList(BytesOf(data)));
        // Hexadecimal text is sent as the bytes it spells.
        if (!m_chkHexSend.m_bChecked) {
            m_chkHexSend.m_bChecked = true;
            m_chkHexSend.update();
        }
    }
    // SendEditText sends from m_strSendData and not from the box, so both are set together. An
    // empty file loaded as text empties both.
    m_strSendData = text;
    m_editSend.setPlainText(text);
}

}  // namespace vantori_app
