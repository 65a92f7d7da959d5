// Continuous capture: every received byte to a file as it arrives, the window never waiting
// for the disk. The writer gathers in memory; once per frame its thread gets what was gathered.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "dialogkit/FileDialog.h"
#include "dialogkit/MessageBox.h"

namespace vantori_app {

namespace {
constexpr int kCaptureFrameMs = 40;
constexpr qint64 kTitleFrameMs = 250;  // the size in the title changes no faster than it is read
}  // namespace

void CVantoriDlg::StartCapture() {
    if (!m_bPortOpen) {
        dialogkit::MessageBox(this, tr("请先打开端口连接！"));
        return;
    }
    if (Capturing())
        return;
    const QStringList filters{tr("接收的原始字节 (*.bin)"),
                              tr("带时间的十六进制记录，收发双向 (*.log)")};
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetSaveFileName(this, tr("开始记录"), QDir::homePath(), filters);
    if (answer.path.isEmpty())
        return;
    const bool log = answer.filter == 1 ||
                     QFileInfo(answer.path).suffix().compare(u"log", Qt::CaseInsensitive) == 0;
    const QString error =
        m_captureWriter.Start(answer.path, log ? capture::CaptureWriter::Format::Log
                                               : capture::CaptureWriter::Format::Raw);
    if (!error.isEmpty()) {
        dialogkit::MessageBox(
            this, tr("无法记录到 %1：%2").arg(QDir::toNativeSeparators(answer.path), error), {},
            dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    CaptureSoon();
    m_actStartCapture->setEnabled(false);
    m_actStopCapture->setEnabled(true);
    m_captureShownSize = UINT64_MAX;
    ShowCaptureInTitle();
}

void CVantoriDlg::StopCapture() {
    if (!Capturing())
        return;
    m_captureFrame.stop();
    m_captureWriter.Stop();  // everything gathered is written, the file closed
    m_actStartCapture->setEnabled(true);
    m_actStopCapture->setEnabled(false);
    ShowCaptureInTitle();
}

void CVantoriDlg::OnCaptureFrame() {
    m_captureWriter.Flush();
    if (m_captureWriter.Failed()) {
        const QString path = QDir::toNativeSeparators(m_captureWriter.Path());
        const QString reason = m_captureWriter.FailureReason();
        StopCapture();
        dialogkit::MessageBox(
            this,
            tr("写入记录文件 %1 失败：%2\n记录已停止；此前的数据保留在文件中。").arg(path, reason),
            {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    if (!m_captureTitleShown.isValid() || m_captureTitleShown.elapsed() >= kTitleFrameMs)
        ShowCaptureInTitle();
    // A quiet line wakes the window for nothing: the frames rest until the next bytes, once
    // everything is written and the title shows it.
    if (m_captureWriter.Settled() && m_captureShownSize == m_captureWriter.Written())
        m_captureFrame.stop();
}

void CVantoriDlg::CaptureSoon() {
    if (Capturing() && !m_captureFrame.isActive())
        m_captureFrame.start(kCaptureFrameMs);
}

void CVantoriDlg::ShowCaptureInTitle() {
    const QString caption = tr(kWindowCaption);
    if (!Capturing()) {
        setWindowTitle(caption);
        return;
    }
    m_captureTitleShown.start();
    const uint64_t size = m_captureWriter.Written();
    if (size == m_captureShownSize && windowTitle().startsWith(caption))
        return;
    m_captureShownSize = size;
    setWindowTitle(tr("%1 — 记录中：%2，%3 字节")
                       .arg(caption, QFileInfo(m_captureWriter.Path()).fileName(),
                            QLocale().toString(static_cast<qulonglong>(size))));
}

}  // namespace vantori_app
