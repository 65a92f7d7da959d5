// Keeping data: 文件 → 保存数据… saves the receive box's text or the raw bytes received,
// 文件 → 文件载入… loads a file into the send box, 文件 → 开始记录… / 停止记录 write every byte
// to a file as it arrives (the window never waits for the disk; the file's size stands in the
// window's title).
#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QAction;
class QMenu;
class QWidget;

namespace capture {
class CaptureWriter;
class RawHistory;
}  // namespace capture

namespace keeping {

struct FileRead;

// What the keeper may ask of the window. The window fills it in before the keeper is used.
struct KeeperLink {
    // Whether the port is open (a capture needs one).
    std::function<bool()> portOpen;
    // The receive box's text as shown.
    std::function<QString()> shownText;
    // Whether the send box sends hexadecimal text.
    std::function<bool()> hexSend;
    // Puts `text` into the send box; `hex`: it is hexadecimal text, to be sent as such.
    std::function<void(const QString& text, bool hex)> loadSendText;
    // The window's caption in its language, without a capture's note.
    std::function<QString()> caption;
};

class DataKeeper : public QObject {
    Q_OBJECT
  public:
    // The largest file LoadFile takes.
    static constexpr qint64 kMaxLoadBytes = 1024 * 1024;

    // `window` is the parent of the keeper's dialogs and message boxes, and owns the title.
    DataKeeper(KeeperLink link, QWidget* window);
    // A running capture is flushed and closed.
    ~DataKeeper() override;

    // Adds save, load, start and stop capture to `file`, each followed by a separator.
    void AddMenuEntries(QMenu* file);
    void Retranslate();
    QAction* SaveDataAction() const { return m_actSaveData; }  // Ctrl+S
    QAction* LoadFileAction() const { return m_actLoadFile; }  // Ctrl+O
    QAction* StartCaptureAction() const { return m_actStartCapture; }
    QAction* StopCaptureAction() const { return m_actStopCapture; }

    // Asks for a file and saves the receive box's text in UTF-8, or the raw bytes received
    // since the last clear or opening; a failure leaves any old file as it was and says why.
    void SaveData();
    // Asks for a regular file (a pipe, a device or a folder is refused with a message) and
    // puts it into the send box: as text in the system's encoding, or as hexadecimal text when
    // it is not text (after asking) or the send box sends hexadecimal. The file is read on a
    // worker thread and lands through the window's events; nothing while a load runs.
    void LoadFile();
    // A file is being read for the send box (its load entry is disabled meanwhile).
    bool Loading() const;
    // Asks for a file and starts writing every byte received (raw) or sent and received (a
    // timed hexadecimal log) to it; needs an open port.
    void StartCapture();
    // Writes what was gathered and closes the file; nothing when no capture runs.
    void StopCapture();
    bool Capturing() const;
    // The file the capture writes to (the last one after it stopped; empty before any).
    QString CapturePath() const;
    // The capture's frame timer: it runs only while bytes wait to be written or shown.
    bool CaptureFramesRunning() const { return m_captureFrame.isActive(); }

    // Bytes read from the line at `atMs` (milliseconds since the epoch): kept and captured.
    void Received(std::span<const uint8_t> bytes, qint64 atMs);
    // Bytes the port accepted at `atMs`: captured.
    void Sent(std::span<const uint8_t> bytes, qint64 atMs);
    // Forgets the raw bytes kept (the receive box was cleared, or a port opened).
    void ClearHistory();
    // The window's title: its caption, and a capture's file and size while one runs.
    void ShowCaptureInTitle();

  private:
    // The file LoadFile asked for has been read: it goes into the send box, or is refused.
    void OnFileRead();
    // Once per frame while a capture runs: gathered bytes to the writer, its size in the
    // window's title, a failure ends the capture and is told once.
    void OnCaptureFrame();
    // Bytes went to the capture: its frames run until they are written.
    void CaptureSoon();

    KeeperLink m_link;
    QWidget* m_window;
    // Received bytes since the last clear or opening, within 64 MiB.
    std::unique_ptr<capture::RawHistory> m_rawHistory;
    std::unique_ptr<capture::CaptureWriter> m_captureWriter;
    QTimer m_captureFrame;
    QElapsedTimer m_captureTitleShown;
    uint64_t m_captureShownSize = UINT64_MAX;
    QAction* m_actSaveData = nullptr;
    QAction* m_actLoadFile = nullptr;
    QFutureWatcher<FileRead>* m_fileRead;  // the load under way
    QString m_loadingPath;                 // the file being read; empty when no load runs
    QAction* m_actStartCapture = nullptr;
    QAction* m_actStopCapture = nullptr;
};

}  // namespace keeping
