// A faulty meter profile (工具 → 仪表配置… → 导入) or set-up file (仪表总览 → 载入设置…) is
// refused with a message in the window's language: in the Chinese window our words are
// Chinese, and only the file's own names (its keys and words, its path) and the system's or the
// TOML parser's words are not; in the English window nothing is Chinese. Either way the
// message names the file and, where there is one, the line. A set-up that cannot be saved is
// told likewise.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "overview/OverviewWindow.h"
#include "profileui/ProfileDialog.h"
#include "profileui/ProfileWindows.h"
#include "sidewindows/SideWindows.h"

using vantori::Language;

namespace {

// A good profile, which the rows below spoil; its lines count from 1.
constexpr const char* kProfile =
    "name = \"bad\"\n"         // 1
    "point_rule = \"none\"\n"  // 2
    "[[varno]]\n"              // 3
    "reply = \"scan\"\n"       // 4
    "name = \"m\"\n"           // 5
    "offset = 0\n"             // 6
    "width = 4\n"              // 7
    "order = \"little\"\n"     // 8
    "signed = true\n"          // 9
    "meaning = \"other\"\n";   // 10

// A good set-up file, likewise.
constexpr const char* kSetup =
    "[timing]\n"           // 1
    "timeout_ms = 100\n"   // 2
    "[[bus]]\n"            // 3
    "port = \"/dev/x\"\n"  // 4
    "mode = \"modbus\"\n"  // 5
    "[[bus.meter]]\n"      // 6
    "address = 1\n";       // 7

QByteArray Spoiled(const char* text, const char* find, const char* replace) {
    QByteArray spoiled(text);
    const qsizetype at = spoiled.indexOf(find);
    if (at < 0)
        qFatal("%s is not in the text", find);
    return spoiled.replace(at, qsizetype(qstrlen(find)), replace);
}

// Names our window never words: the file format's and the protocol's, and a unit.
const QStringList kNames = {QStringLiteral("TOML"), QStringLiteral("VARNO"), QStringLiteral("MiB")};

bool HasCjk(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0x201C && u <= 0x201D))
            return true;
    }
    return false;
}

// The Latin words of `text` that are neither in `allowed` nor one of kNames.
QStringList ForeignWords(const QString& text, const QStringList& allowed) {
    QStringList foreign;
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z_][A-Za-z_0-9-]+"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!allowed.contains(w) && !kNames.contains(w))
            foreign << w;
    }
    return foreign;
}

enum class Reader { Profile, Setup };
// What the file to open is besides a text.
enum class Special { None, Fifo, Missing };

}  // namespace

class FileFaultWordsTest : public QObject {
    Q_OBJECT

    // The message the window in `language` gives for opening `path` with `reader`.
    QString MessageFor(Language language, Reader reader, const QString& path) {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        vantori_app::CVantoriDlg& dlg = *window.dlg;
        dlg.SetLanguage(language);
        window.files.Answer(path);
        if (reader == Reader::Profile) {
            dlg.Profiles().OpenProfiles();
            dlg.Profiles().Dialog()->ImportButton()->click();
            if (window.boxes.size() != 1)
                return QStringLiteral("(%1 message boxes)").arg(window.boxes.size());
            return window.boxes[0].text;
        }
        dlg.Side().OverviewAction()->trigger();
        overview::OverviewWindow* w = dlg.Side().OverviewWindow();
        w->LoadButton()->click();
        if (w->Table()->model()->rowCount() != 0)
            return QStringLiteral("(the faulty file was loaded)");
        return w->MessageLabel()->text();
    }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    // The profile store's folder is the same for every test process (Qt's test paths): this
    // test keeps nothing there and leaves it alone.
    void init() { QSettings().clear(); }
    void cleanup() { vantori_app::InstallLanguage(Language::Chinese); }

    void aFaultIsToldInTheWindowsLanguage_data() {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("special");
        QTest::addColumn<QString>("named");  // the file the message names: the one opened if empty
        QTest::addColumn<int>("line");       // 0: the message names no line
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        // The file's own words the Chinese message may show, besides its path.
        QTest::addColumn<QStringList>("ownWords");
        // Whether the system's or the parser's words follow ours, after our words' "：".
        QTest::addColumn<bool>("detail");
        const int profile = int(Reader::Profile);
        const int setup = int(Reader::Setup);
        const int none = int(Special::None);
        const QStringList varnoField{QStringLiteral("m")};

        QTest::newRow("profile: syntax")
            << profile << Spoiled(kProfile, "name = \"m\"", "name = \"m") << none << QString() << 5
            << QStringLiteral("TOML 语法错误") << QStringLiteral("TOML syntax error")
            << QStringList() << true;
        QTest::newRow("profile: wrong type")
            << profile << Spoiled(kProfile, "width = 4", "width = \"4\"") << none << QString() << 7
            << QStringLiteral("VARNO 字段“m”：width 是字符串，应为整数")
            << QStringLiteral("varno field \"m\": width is a string, not a whole number")
            << (varnoField + QStringList{QStringLiteral("width")}) << false;
        QTest::newRow("profile: out of range")
            << profile << Spoiled(kProfile, "offset = 0", "offset = 300") << none << QString() << 6
            << QStringLiteral("offset 不能是 300（命令字节之后的字节数，0 到 248）")
            << QStringLiteral("offset 300 (bytes after the command byte, 0 to 248)")
            << (varnoField + QStringList{QStringLiteral("offset")}) << false;
        QTest::newRow("profile: unknown key")
            << profile << Spoiled(kProfile, "signed = true", "sign = true") << none << QString()
            << 9 << QStringLiteral("未知的键“sign”（可用的键：reply、name、offset")
            << QStringLiteral(
                   "unknown key \"sign\" (reply, name, offset, width, order, signed, meaning or "
                   "unit)")
            << (varnoField + QStringList{"sign", "reply", "name", "offset", "width", "order",
                                         "signed", "meaning", "unit"})
            << false;
        // Two registers overlap: the profile's own check, at the later one's table.
        QTest::newRow("profile: the profile's own check")
            << profile
            << Spoiled(kProfile, "meaning = \"other\"\n",
                       "meaning = \"other\"\n"
                       "[[register]]\nregister = 7\nname = \"a\"\nformat = \"s32\"\n"
                       "words = \"high-first\"\nmeaning = \"other\"\n"
                       "[[register]]\nregister = 8\nname = \"b\"\nformat = \"u16\"\n"
                       "meaning = \"other\"\n")
            << none << QString() << 17 << QStringLiteral("寄存器 0x0008 给了两次（“a”和“b”）")
            << QStringLiteral("register 0x0008 given twice (\"a\" and \"b\")") << QStringList()
            << false;
        QTest::newRow("profile: a FIFO")
            << profile << QByteArray() << int(Special::Fifo) << QString() << 0
            << QStringLiteral("不是普通文件") << QStringLiteral("not a regular file")
            << QStringList() << false;
        QTest::newRow("profile: missing")
            << profile << QByteArray() << int(Special::Missing) << QString() << 0
            << QStringLiteral("无法读取") << QStringLiteral("cannot be read") << QStringList()
            << true;
        QTest::newRow("set-up: syntax")
            << setup << Spoiled(kSetup, "[[bus]]", "[[bus]") << none << QString() << 3
            << QStringLiteral("TOML 语法错误") << QStringLiteral("TOML syntax error")
            << QStringList() << true;
        QTest::newRow("set-up: wrong type")
            << setup << Spoiled(kSetup, "address = 1", "address = \"1\"") << none << QString() << 7
            << QStringLiteral("第 1 条总线（/dev/x）：第 1 台仪表：address 是字符串，应为整数")
            << QStringLiteral("bus 1 (/dev/x): meter 1: address is a string, not a whole number")
            << QStringList{QStringLiteral("dev"), QStringLiteral("address")} << false;
        QTest::newRow("set-up: out of range")
            << setup << Spoiled(kSetup, "timeout_ms = 100", "timeout_ms = 5") << none << QString()
            << 2 << QStringLiteral("[timing] 表：timeout_ms 不能是 5（10 到 60000）")
            << QStringLiteral("timing: timeout_ms 5 (10 to 60000)")
            << QStringList{QStringLiteral("timing"), QStringLiteral("timeout_ms")} << false;
        QTest::newRow("set-up: unknown word")
            << setup << Spoiled(kSetup, "mode = \"modbus\"", "mode = \"rs232\"") << none
            << QString() << 5 << QStringLiteral("mode 不能是“rs232”（可选：modbus 或 rs485）")
            << QStringLiteral("mode \"rs232\" (modbus or rs485)")
            << QStringList{"dev", "mode", "rs232", "modbus", "rs485"} << false;
        QTest::newRow("set-up: a VARNO bus behind Modbus TCP")
            << setup
            << Spoiled(Spoiled(kSetup, "/dev/x", "modbus-tcp://gw").constData(),
                       "mode = \"modbus\"", "mode = \"rs485\"")
            << none << QString() << 5
            << QStringLiteral(
                   "第 1 条总线（modbus-tcp://gw）：mode：Modbus TCP 端口只传送 MODBUS 请求")
            << QStringLiteral(
                   "bus 1 (modbus-tcp://gw): mode: a modbus-tcp:// port carries MODBUS "
                   "requests only")
            << QStringList{"modbus-tcp", "tcp", "gw", "mode", "Modbus", "TCP", "MODBUS", "rfc2217"}
            << false;
        QTest::newRow("set-up: unknown key")
            << setup << Spoiled(kSetup, "timeout_ms = 100", "timeout = 100") << none << QString()
            << 2 << QStringLiteral("未知的键“timeout”（可用的键：interval_ms、")
            << QStringLiteral("unknown key \"timeout\" (interval_ms, timeout_ms, retries")
            << QStringList{"timing",  "timeout",       "interval_ms", "timeout_ms",
                           "retries", "offline_after", "reprobe_ms"}
            << false;
        QTest::newRow("set-up: a FIFO")
            << setup << QByteArray() << int(Special::Fifo) << QString() << 0
            << QStringLiteral("不是普通文件") << QStringLiteral("not a regular file")
            << QStringList() << false;
        QTest::newRow("set-up: missing")
            << setup << QByteArray() << int(Special::Missing) << QString() << 0
            << QStringLiteral("无法读取") << QStringLiteral("cannot be read") << QStringList()
            << true;
        // A meter's profile that does not read refuses the set-up, naming the profile's file.
        QTest::newRow("set-up: its meter's profile")
            << setup << Spoiled(kSetup, "address = 1", "address = 1\nprofile = \"meter.toml\"")
            << none << QStringLiteral("meter.toml") << 0 << QStringLiteral("无法读取")
            << QStringLiteral("cannot be read") << QStringList() << true;
    }
    void aFaultIsToldInTheWindowsLanguage() {
        QFETCH(int, reader);
        QFETCH(QByteArray, text);
        QFETCH(int, special);
        QFETCH(QString, named);
        QFETCH(int, line);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        QFETCH(QStringList, ownWords);
        QFETCH(bool, detail);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("faulty.toml"));
        if (special == int(Special::Fifo)) {
#ifdef _WIN32
            QSKIP("a named pipe in the file system is a POSIX thing; Windows has none to give");
#else
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        } else if (special == int(Special::None)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        const QString file = named.isEmpty() ? path : dir.filePath(named);
        const QString locator =
            line > 0 ? QStringLiteral("%1:%2: ").arg(file).arg(line) : file + QStringLiteral(": ");

        const QString zh = MessageFor(Language::Chinese, Reader(reader), path);
        QVERIFY2(zh.contains(locator), qPrintable(zh));
        QVERIFY2(zh.contains(chinese), qPrintable(zh));
        // Ours ends where the system's words begin: after the Chinese words and their "：".
        QString ours = zh;
        ours.remove(file);
        if (detail) {
            const qsizetype at = ours.indexOf(chinese + QStringLiteral("："));
            QVERIFY2(at >= 0, qPrintable(zh));
            const QString system = ours.mid(at + chinese.size() + 1);
            QVERIFY2(!system.trimmed().isEmpty(), qPrintable(zh));
            ours.truncate(at + chinese.size());
        }
        const QStringList foreign = ForeignWords(ours, ownWords);
        QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(u' ') + QStringLiteral(" in ") + zh));

        const QString en = MessageFor(Language::English, Reader(reader), path);
        QVERIFY2(en.contains(locator), qPrintable(en));
        QVERIFY2(en.contains(english), qPrintable(en));
        QVERIFY2(!HasCjk(en), qPrintable(en));
    }

    // A set-up that cannot be saved (the name is a folder's) says so in our words first, the
    // system's reason after.
    void aSaveThatFailsIsToldInTheWindowsLanguage() {
        QTemporaryDir dir;
        for (const Language language : {Language::Chinese, Language::English}) {
            window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
            vantori_app::CVantoriDlg& dlg = *window.dlg;
            dlg.SetLanguage(language);
            dlg.Side().OverviewAction()->trigger();
            overview::OverviewWindow* w = dlg.Side().OverviewWindow();
            w->PortBox()->setEditText(QStringLiteral("/dev/x"));
            w->ModeBox()->setCurrentIndex(w->ModeBox()->findText(QStringLiteral("MODBUS-RTU")));
            w->AddressEdit()->setText(QStringLiteral("1"));
            w->AddButton()->click();
            QCOMPARE(w->Table()->model()->rowCount(), 1);
            window.files.Answer(dir.path());
            w->SaveButton()->click();
            const QString message = w->MessageLabel()->text();
            const QString ours =
                language == Language::Chinese
                    ? QStringLiteral("无法保存设置 %1：").arg(dir.path())
                    : QStringLiteral("Cannot save the set-up %1: ").arg(dir.path());
            QVERIFY2(message.startsWith(ours), qPrintable(message));
            QVERIFY2(message.size() > ours.size(), qPrintable(message));  // the system's reason
        }
    }
};

QTEST_MAIN(FileFaultWordsTest)
#include "FileFaultWordsTest.moc"
