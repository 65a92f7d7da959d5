/*
 * Keeps what passes through the port: received bytes go into a bounded history, and while a
 * capture runs both directions also go to a file. Incoming bytes start a frame timer, whose frames
 * flush the capture writer, report a write failure and update the window title, and which rests
 * once nothing is left to write or show. Saving takes either the history or the shown text.
 * Loading reads a file on a worker thread and returns to the window's thread to check it and hand
 * it over as text or hexadecimal. The menu actions must be added before they can be captioned or a
 * load or capture begun.
 */
#include "keeping/DataKeeper.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QStringDecoder>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "FileRead.h"
#include "capture/AtomicSave.h"
#include "capture/CaptureWriter.h"
#include "capture/RawHistory.h"
#include "dialogkit/FileDialog.h"
#include "dialogkit/MessageBox.h"
#include "protocol/HexText.h"

namespace keeping {

namespace {
// Bytes wait about this long before a flush, so a busy line causes some 25 flushes a second
// instead of one for each arrival.
constexpr int kCaptureFrameMs = 40;
constexpr qint64 kTitleFrameMs = 250;  // the size in the title changes no faster than it is read
const QString kFolderKey = QStringLiteral("files/folder");

QString DataFolder() {
    return QSettings().value(kFolderKey, QDir::homePath()).toString();
}

// Only the directory is kept: choosing /a/b/c.txt stores /a/b, where the next save or load dialog
// opens.
void StoreDataFolder(const QString& chosenFile) {
    QSettings().setValue(kFolderKey, QFileInfo(chosenFile).absolutePath());
}
}  // namespace

DataKeeper::DataKeeper(KeeperLink link, QWidget* window)
    : m_link(std::move(link)),
      m_window(window),
      m_rawHistory(std::make_unique<capture::RawHistory>()),
      m_captureWriter(std::make_unique<capture::CaptureWriter>()),
      m_fileRead(new QFutureWatcher<FileRead>(this)) {
    connect(&m_captureFrame, &QTimer::timeout, this, &DataKeeper::OnCaptureFrame);
    connect(m_fileRead, &QFutureWatcherBase::finished, this, &DataKeeper::OnFileRead);
}

// Stops the writer directly instead of through StopCapture, so the title and the menu entries are
// not touched during destruction.
DataKeeper::~DataKeeper() {
    if (Capturing())
        m_captureWriter->Stop();  // everything gathered is written, the file closed
}

bool DataKeeper::Capturing() const {
    return m_captureWriter->Running();
}

QString DataKeeper::CapturePath() const {
    return m_captureWriter->Path();
}

void DataKeeper::ClearHistory() {
    m_rawHistory->Clear();
}

// The history grows whether or not a capture runs, so data can be saved without having started
// one.
void DataKeeper::Received(std::span<const uint8_t> bytes, qint64 atMs) {
    m_rawHistory->Append(bytes);
    m_captureWriter->Received(bytes, atMs);
    CaptureSoon();
}

// Sent bytes stay out of the history, so a raw save holds the received side alone.
void DataKeeper::Sent(std::span<const uint8_t> bytes, qint64 atMs) {
    m_captureWriter->Sent(bytes, atMs);
    CaptureSoon();
}

void DataKeeper::AddMenuEntries(QMenu* file) {
    m_actSaveData = file->addAction(QString());
    m_actSaveData->setShortcut(QKeySequence::Save);
    connect(m_actSaveData, &QAction::triggered, this, &DataKeeper::SaveData);
    m_actLoadFile = file->addAction(QString());
    m_actLoadFile->setShortcut(QKeySequence::Open);
    connect(m_actLoadFile, &QAction::triggered, this, &DataKeeper::LoadFile);
    file->addSeparator();
    m_actStartCapture = file->addAction(QString());
    connect(m_actStartCapture, &QAction::triggered, this, &DataKeeper::StartCapture);
    m_actStopCapture = file->addAction(QString());
    m_actStopCapture->setEnabled(false);
    connect(m_actStopCapture, &QAction::triggered, this, &DataKeeper::StopCapture);
    file->addSeparator();
}

void DataKeeper::Retranslate() {
    m_actSaveData->setText(tr("保存数据(&S)…"));
    m_actLoadFile->setText(tr("文件载入(&O)…"));
    m_actStartCapture->setText(tr("开始记录(&R)…"));
    m_actStopCapture->setText(tr("停止记录(&E)"));
}

void DataKeeper::SaveData() {
    // Read before the dialog opens, because the filter's caption needs it. Bytes arriving
    // meanwhile may push out more than the caption says.
    const uint64_t dropped = m_rawHistory->Dropped();
    const QStringList filters{
        tr("显示的文本，UTF-8 (*.txt)"),
        dropped == 0
            ? tr("接收的原始字节 (*.bin)")
            : tr("接收的原始字节，最早的 %1 字节已超出 64 MiB 而丢弃 (*.bin)").arg(dropped)};
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetSaveFileName(m_window, tr("保存数据"), DataFolder(), filters);
    if (answer.path.isEmpty())
        return;
    StoreDataFolder(answer.path);
    // Taken now: what arrived while the dialog was open is in it too.
    const QByteArray data =
        answer.filter == 1 ? m_rawHistory->Bytes() : m_link.shownText().toUtf8();
    const capture::SaveResult saved = capture::SaveAtomically(answer.path, data);
    if (!saved.ok) {
        dialogkit::MessageBox(m_window,
                              tr("无法保存到 %1：%2\n原有的文件没有改动。")
                                  .arg(QDir::toNativeSeparators(answer.path), saved.error),
                              {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
    }
}

// The pending path doubles as the busy flag: LoadFile sets it and OnFileRead clears it.
bool DataKeeper::Loading() const {
    return !m_loadingPath.isEmpty();
}

void DataKeeper::LoadFile() {
    // One watcher and one path serve the read, so a second load must not begin before the first
    // has reported.
    if (Loading())
        return;
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetOpenFileName(m_window, tr("文件载入"), DataFolder(), {tr("所有文件 (*)")});
    if (answer.path.isEmpty())
        return;
    StoreDataFolder(answer.path);
    const QFileInfo info(answer.path);
    // An early refusal that can name the exact size. A file of exactly kMaxLoadBytes passes, and a
    // path that is no regular file goes on to the reader, which reports it. The reader gets the
    // limit too, since the file can grow after this check.
    if (info.isFile() && info.size() > kMaxLoadBytes) {
        dialogkit::MessageBox(m_window,
                              tr("文件 %1 有 %2 字节，超过载入上限 %3 字节（1 MiB），没有载入。")
                                  .arg(QDir::toNativeSeparators(answer.path))
                                  .arg(info.size())
                                  .arg(kMaxLoadBytes),
                              {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    // Even a regular file may take its time (a network share, a slow disk): the window goes
    // on meanwhile, its load entry disabled until the bytes are in. A named pipe (whose open
    // waits for a writer) or a device (which may never end) is refused there at once.
    m_loadingPath = answer.path;
    m_actLoadFile->setEnabled(false);
    m_fileRead->setFuture(QtConcurrent::run(ReadWithin, answer.path, kMaxLoadBytes));
}

// Ends the loading state before looking at the result, so each early return below leaves the entry
// enabled and the path empty.
void DataKeeper::OnFileRead() {
    m_actLoadFile->setEnabled(true);
    const FileRead read = m_fileRead->result();
    const QString shown = QDir::toNativeSeparators(m_loadingPath);
    m_loadingPath.clear();
    const auto refuse = [&](const QString& text) {
        dialogkit::MessageBox(m_window, text, {}, dialogkit::MbButtons::Ok,
                              dialogkit::MbIcon::Warning);
    };
    if (read.notRegular) {
        refuse(tr("无法载入 %1：它不是普通文件（而是文件夹、管道或设备）。只能载入普通文件。")
                   .arg(shown));
        return;
    }
    if (!read.error.isEmpty()) {
        refuse(tr("无法读取 %1：%2").arg(shown, read.error));
        return;
    }
    // The system did not tell this size beforehand (or the file grew): none is made up.
    if (read.tooLong) {
        refuse(
            tr("文件 %1 超过载入上限 %2 字节（1 MiB），没有载入。").arg(shown).arg(kMaxLoadBytes));
        return;
    }
    const QByteArray& data = read.data;
    // Starts from the window's own send mode, and turns to hexadecimal below if the user agrees to
    // it for undecodable data.
    bool hex = m_link.hexSend();
    QString text;
    if (!hex) {
        // Stateless makes a sequence cut off at the end of the file count as an error instead of
        // being held for a next call. The error flag means something only after the decoded result
        // has been assigned to the string.
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        text = decoder.decode(data);
        // A zero byte would be cut off on the way back to the port: not text either.
        if (decoder.hasError() || data.contains('\0')) {
            const int reply = dialogkit::MessageBox(
                m_window, tr("文件 %1 不是系统编码的文本。\n改按十六进制载入吗？").arg(shown), {},
                dialogkit::MbButtons::OkCancel, dialogkit::MbIcon::Question);
            // Declining leaves the send text and its mode as they were.
            if (reply != dialogkit::kIdOk)
                return;
            hex = true;
        }
    }
    if (hex) {
        // Lists the file's raw bytes and does not parse hexadecimal written in it: a file with the
        // characters 41 gives the bytes 34 and 31.
        text = QString::fromStdString(vantori::FormatByteList(
            std::span(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()))));
    }
    m_link.loadSendText(text, hex);
}

void DataKeeper::StartCapture() {
    if (!m_link.portOpen()) {
        dialogkit::MessageBox(m_window, tr("请先打开端口连接！"));
        return;
    }
    if (Capturing())
        return;
    const QStringList filters{tr("接收的原始字节 (*.bin)"),
                              tr("带时间的十六进制记录，收发双向 (*.log)")};
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetSaveFileName(m_window, tr("开始记录"), QDir::homePath(), filters);
    if (answer.path.isEmpty())
        return;
    // Either sign is enough for the log format: run.LOG under the raw filter is a log, and so is
    // run.bin under the log filter.
    const bool log = answer.filter == 1 ||
                     QFileInfo(answer.path).suffix().compare(u"log", Qt::CaseInsensitive) == 0;
    const QString error =
        m_captureWriter->Start(answer.path, log ? capture::CaptureWriter::Format::Log
                                                : capture::CaptureWriter::Format::Raw);
    if (!error.isEmpty()) {
        dialogkit::MessageBox(
            m_window, tr("无法记录到 %1：%2").arg(QDir::toNativeSeparators(answer.path), error), {},
            dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    CaptureSoon();
    m_actStartCapture->setEnabled(false);
    m_actStopCapture->setEnabled(true);
    // A value no real size reaches, so the first title is always drawn. A leftover 0 from an
    // earlier capture would match the new file's 0 bytes, and the bare caption would stay.
    m_captureShownSize = UINT64_MAX;
    ShowCaptureInTitle();
}

// The title comes last: it returns to the bare caption only once the writer no longer runs.
void DataKeeper::StopCapture() {
    if (!Capturing())
        return;
    m_captureFrame.stop();
    m_captureWriter->Stop();  // everything gathered is written, the file closed
    m_actStartCapture->setEnabled(true);
    m_actStopCapture->setEnabled(false);
    ShowCaptureInTitle();
}

void DataKeeper::OnCaptureFrame() {
    // The bytes' arrival times are on the same wall clock: a quiet line ends a log's line.
    m_captureWriter->Flush(QDateTime::currentMSecsSinceEpoch());
    if (m_captureWriter->Failed()) {
        // Path and reason are copied before the stop, so the message does not depend on what the
        // writer keeps afterwards. Stopping before the box opens also keeps a later frame from
        // raising a second one.
        const QString path = QDir::toNativeSeparators(m_captureWriter->Path());
        const QString reason = m_captureWriter->FailureReason();
        StopCapture();
        dialogkit::MessageBox(
            m_window,
            tr("写入记录文件 %1 失败：%2\n记录已停止；此前的数据保留在文件中。").arg(path, reason),
            {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    // With frames 40 ms apart, six make 240 ms and fall short of 250, so a growing size is redrawn
    // about every seventh frame.
    if (!m_captureTitleShown.isValid() || m_captureTitleShown.elapsed() >= kTitleFrameMs)
        ShowCaptureInTitle();
    // A quiet line wakes the window for nothing: the frames rest until the next bytes, once
    // everything is written and the title shows it.
    if (m_captureWriter->Settled() && m_captureShownSize == m_captureWriter->Written())
        m_captureFrame.stop();
}

void DataKeeper::CaptureSoon() {
    // A running timer is left alone: starting it again would reset its wait, and bytes arriving
    // every 10 ms would put off the flush for as long as they kept coming.
    if (Capturing() && !m_captureFrame.isActive())
        m_captureFrame.start(kCaptureFrameMs);
}

void DataKeeper::ShowCaptureInTitle() {
    const QString caption = m_link.caption();
    if (!Capturing()) {
        m_window->setWindowTitle(caption);
        return;
    }
    m_captureTitleShown.start();
    const uint64_t size = m_captureWriter->Written();
    // An unchanged size is not enough to skip the redraw: if the caption itself has changed, the
    // title no longer begins with it and must be set again.
    if (size == m_captureShownSize && m_window->windowTitle().startsWith(caption))
        return;
    // OnCaptureFrame compares this with the written size before it lets the timer rest, so the
    // final size reaches the title even when its last bytes fell within the 250 ms wait.
    m_captureShownSize = size;
    m_window->setWindowTitle(tr("%1 — 记录中：%2，%3 字节")
                                 .arg(caption, QFileInfo(m_captureWriter->Path()).fileName(),
                                      QLocale().toString(static_cast<qulonglong>(size))));
}

}  // namespace keeping
