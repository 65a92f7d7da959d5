// 工具 → 仪表配置…: importing the sample profile shows it, and 应用 puts it in force on the
// reading strip (choosing in the list changes nothing in force); 新建, 复制 and 重命名 keep files
// of their own, a new profile may start from the last reply, and edits not applied are never
// dropped without asking; a faulty file or a faulty edit is refused with the reader's or
// ProfileFault's message and changes nothing; the choice is there again in a new window, and
// one that no longer reads falls back to the generic profile, said once; the dialog in English.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "dialogkit/TextInput.h"
#include "profiles/ProfileFile.h"
#include "profileui/ProfileDialog.h"
#include "profileui/ProfileEditor.h"
#include "profileui/ProfileStore.h"
#include "profileui/ProfileWindows.h"
#include "reading/ReadingStrip.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"
#ifndef _WIN32
#include "support/LateFifoWriter.h"
#endif

using profileui::ProfileStore;
using vantori_app::CVantoriDlg;

namespace {

// VANTORI_SAMPLE_PROFILE has to expand to a string literal, because QStringLiteral builds the
// string at compile time. The tests below import or copy from this path and never write to it.
const QString kSample = QStringLiteral(VANTORI_SAMPLE_PROFILE);
// The sample's name, as its first key states it.
const std::string kSampleName = "Panel meter PM-5";

// Dialog() is read after OpenProfiles(), because the dereference needs the dialog that opening
// provides. Opening must also return while the dialog is up, since the callers go on to drive its
// widgets. Use the reference only while the window it came from lives.
profileui::ProfileDialog& OpenDialog(CVantoriDlg& dlg) {
    dlg.Profiles().OpenProfiles();
    return *dlg.Profiles().Dialog();
}

// The test is made on UTF-16 code units. 设 (U+8BBE) and the full-width colon ： (U+FF1A) fall
// inside the range, while Latin letters and the ellipsis … (U+2026) lie below it. Surrogates (D800
// to DFFF) are inside too, so a character beyond the basic plane also counts. An empty text gives
// false.
bool HasCjk(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0xFFEF)
            return true;
    }
    return false;
}

// The message boxes' texts, for a failure's message.
QString Texts(const std::vector<dialogkit::MessageBoxRequest>& boxes) {
    QStringList texts;
    for (const auto& box : boxes)
        texts << box.text;
    return texts.join(QStringLiteral(" | "));
}

// Imports `path` through the dialog's button, the file dialog answered with it.
void Import(window_tests::WindowFixture& window, profileui::ProfileDialog& dialog,
            const QString& path) {
    // The answer is set before the click, because click() runs the import before it returns and
    // the file dialog is asked for within it.
    window.files.Answer(path);
    dialog.ImportButton()->click();
}

// Answers the one-line text boxes with `text` (nullopt: cancelled) while it lives.
struct TextAnswer {
    // The hook is one for the whole process and holds `this`, so keep one TextAnswer alive at a
    // time and don't copy or move it. `text` is captured by value, so the argument need not
    // outlive the constructor.
    explicit TextAnswer(std::optional<QString> text) {
        dialogkit::SetTextInputHook([this, text](const dialogkit::TextInputRequest& r) {
            asked.push_back(r);
            return text;
        });
    }
    // An empty hook takes the place of the lambda before `asked` goes away, so no later text box
    // can write into a dead object.
    ~TextAnswer() { dialogkit::SetTextInputHook({}); }
    std::vector<dialogkit::TextInputRequest> asked;
};

}  // namespace

// The windows of different tests share what is stored: the settings and the profile folder. init()
// empties both, and Qt Test runs init() and cleanup() around each data row as well as each plain
// test, so no row sees the files or the choice of the one before.
class ProfileDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        // Both stores must be emptied before a test builds its window, because a window reads the
        // stored choice while it is being built and would put a leftover profile in force.
        QSettings().clear();
        QDir(ProfileStore::Folder()).removeRecursively();
    }
    // The language belongs to the application and outlives a window. cleanup() runs after a failed
    // test too, so the tests that compare Chinese texts don't depend on how theDialogSpeaksEnglish
    // ended.
    void cleanup() { vantori_app::InstallLanguage(vantori::Language::Chinese); }

    void importStartsAtTheSamplesBesideTheProgram() {
        // As installed on Windows: samples\ beside the program. Without it, the system's start.
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        profileui::ProfileDialog& dialog = OpenDialog(*window.dlg);
        const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/samples");
        // A samples folder already there would spoil the first click, which stands for a program
        // without one, and would make the mkdir() below fail.
        QVERIFY(!QFileInfo::exists(samples));
        // The same dialog is clicked without the folder and then with it, so the starting folder
        // has to be worked out at each click and not once when the dialog opens.
        dialog.ImportButton()->click();
        QVERIFY(QDir().mkdir(samples));
        dialog.ImportButton()->click();
        // The folder is removed before the comparisons, because a failing QCOMPARE returns from
        // the test at once and would leave it behind for the tests that expect none.
        QVERIFY(QDir().rmdir(samples));
        QCOMPARE(window.files.requests.size(), size_t(2));
        QCOMPARE(window.files.requests[0].folder, QString());
        QCOMPARE(window.files.requests[1].folder, QFileInfo(samples).absoluteFilePath());
        QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
    }

    // The samples that come with the program are offered in the list: shown, applied, copied,
    // never edited or deleted; a file there that is no profile (a bus set-up) is not offered.
    void theSamplesBesideTheProgramAreOffered() {
        const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/samples");
        QVERIFY(!QFileInfo::exists(samples));
        QVERIFY(QDir().mkdir(samples));
        // Gone however the test ends: the other tests expect no samples beside the program.
        const auto removeSamples = qScopeGuard([&samples] { QDir(samples).removeRecursively(); });
        // The name given here becomes the list key: a sample's key is "sample:" followed by its
        // file name, which keeps it apart from a kept file called panel-meter.toml.
        QVERIFY(QFile::copy(kSample, samples + QStringLiteral("/panel-meter.toml")));
        QFile other(samples + QStringLiteral("/two-buses.toml"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[timing]\ninterval_ms = 500\n");
        // Closing flushes the text to disk, so the window built next finds the whole file and not
        // an empty one.
        other.close();
        {
            window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
            CVantoriDlg& dlg = *window.dlg;
            profileui::ProfileDialog& dialog = OpenDialog(dlg);
            // Row 0 is the generic profile and row 1 the sample. The count of 2 is what shows that
            // two-buses.toml was left out.
            QCOMPARE(dialog.List()->count(), 2);
            QCOMPARE(dialog.List()->item(1)->text(), QStringLiteral("示例：Panel meter PM-5"));
            dialog.List()->setCurrentRow(1);
            QCOMPARE(dialog.ChosenKey(), QStringLiteral("sample:panel-meter.toml"));
            QVERIFY(dialog.Editor()->NameBox()->isReadOnly());
            QVERIFY(!dialog.DeleteButton()->isEnabled());
            QVERIFY(!dialog.RenameButton()->isEnabled());
            // varnoAssumed marks the generic profile in these tests, so this shows that choosing
            // the sample in the list has not yet put it in force.
            QVERIFY(dlg.Reading().Profile().varnoAssumed);
            dialog.ApplyButton()->click();
            QCOMPARE(dlg.Reading().Profile().name, kSampleName);
            QCOMPARE(ProfileStore::Chosen(), QStringLiteral("sample:panel-meter.toml"));
            dialog.CopyButton()->click();
            // The copy is a kept file named from the profile's name and not from panel-meter.toml:
            // the blanks in "Panel meter PM-5" become hyphens. Being a kept file, it can be
            // edited, as the next check shows.
            QCOMPARE(ProfileStore::Files(), QStringList{QStringLiteral("Panel-meter-PM-5.toml")});
            QVERIFY(!dialog.Editor()->NameBox()->isReadOnly());
            QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
        }
        // The choice of a sample holds in a new window.
        {
            // The first window is gone by now, so the choice can only come from the settings. The
            // samples folder is still there, because the guard removes it when the whole function
            // ends and not with the inner block.
            window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
            QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
            QCOMPARE(window.dlg->Reading().Profile().name, kSampleName);
        }
    }

    void importingTheSampleChoosesItAndPutsItInForce() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        QVERIFY(dlg.Reading().Profile().varnoAssumed);  // the generic one, before any choice
        profileui::ProfileDialog& dialog = OpenDialog(dlg);
        QCOMPARE(dialog.List()->count(), 1);
        QVERIFY(!dialog.DeleteButton()->isEnabled());
        Import(window, dialog, kSample);
        QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
        QCOMPARE(window.files.requests.size(), size_t(1));
        QCOMPARE(window.files.requests[0].kind, dialogkit::FileDialogKind::Open);
        // value(0) gives an empty string when the request has no filters, so that case fails the
        // check instead of reading past the end of the list.
        QVERIFY(window.files.requests[0].filters.value(0).contains(QStringLiteral("*.toml")));
        // Kept in the data folder under its own name and shown; nothing in force changes
        // before 应用.
        QCOMPARE(ProfileStore::Files(), QStringList{QStringLiteral("panel-meter.toml")});
        QCOMPARE(dialog.ChosenKey(), QStringLiteral("panel-meter.toml"));
        QVERIFY(dlg.Reading().Profile().varnoAssumed);
        // The settings were emptied in init() and nothing has been applied since, so "generic" is
        // also what Chosen() gives when no choice is stored.
        QCOMPARE(ProfileStore::Chosen(), QStringLiteral("generic"));
        dialog.ApplyButton()->click();
        QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
        // The raw settings key is checked as well as Chosen(), because a renamed key would pass
        // through ProfileStore unnoticed yet lose the choice users have already stored.
        QCOMPARE(QSettings().value(QStringLiteral("reading/profile")).toString(),
                 QStringLiteral("panel-meter.toml"));
        const vantori::MeterProfile& inForce = dlg.Reading().Profile();
        QCOMPARE(inForce.name, kSampleName);
        QCOMPARE(inForce.pointRule, vantori::PointRule::PMinusOne);
        QCOMPARE(inForce.varno.size(), size_t(8));      // 3 scan fields, 5 info fields
        QCOMPARE(inForce.registers.size(), size_t(7));  // 0000-0005 and 0010
        QCOMPARE(dialog.Editor()->NameBox()->text(), QString::fromStdString(kSampleName));
        QCOMPARE(dialog.Editor()->VarnoTable()->rowCount(), 8);
        // Rows 0 to 5 show registers 0000 to 0005, so row 6 is the last of the seven and holds
        // 0010. The cell shows the address in hexadecimal with four digits, not as decimal 16.
        QCOMPARE(dialog.Editor()->RegisterTable()->item(6, 0)->text(), QStringLiteral("0x0010"));
        QVERIFY(dialog.DeleteButton()->isEnabled());

        // Export writes the profile as a file that reads back the same.
        QTemporaryDir out;
        const QString exported = out.filePath(QStringLiteral("exported.toml"));
        window.files.Answer(exported);
        dialog.ExportButton()->click();
        // The exported file is read directly, without the store or the dialog, so the check rests
        // on the file alone. `profile` tests false when the reading failed, and `error` then goes
        // into the failure message.
        const vantori::ProfileFileResult back = vantori::ReadProfileFile(exported.toStdString());
        QVERIFY2(back.profile, back.error.c_str());
        QCOMPARE(back.profile->name, kSampleName);
        QCOMPARE(back.profile->registers.size(), size_t(7));

        // Choosing the generic one only shows it; 应用 puts it in force. Delete is for kept ones.
        dialog.List()->setCurrentRow(0);
        QCOMPARE(dlg.Reading().Profile().name, kSampleName);
        QCOMPARE(ProfileStore::Chosen(), QStringLiteral("panel-meter.toml"));
        QVERIFY(!dialog.DeleteButton()->isEnabled());
        dialog.ApplyButton()->click();
        QVERIFY(dlg.Reading().Profile().varnoAssumed);
        QCOMPARE(ProfileStore::Chosen(), QStringLiteral("generic"));
        dialog.List()->setCurrentRow(1);
        // The kept profile is chosen but the generic one is in force at this point, so deleting it
        // must leave the reading strip as it is and take only the file and its list row.
        dialog.DeleteButton()->click();
        QVERIFY(ProfileStore::Files().isEmpty());
        QVERIFY(dlg.Reading().Profile().varnoAssumed);
        QCOMPARE(dialog.List()->count(), 1);
    }

    void aFaultyFileIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("field");
        const QByteArray field =
            "name = \"bad\"\npoint_rule = \"none\"\n[[varno]]\nreply = \"scan\"\nname = \"m\"\n"
            "offset = 0\nwidth = 3\norder = \"little\"\nsigned = true\nmeaning = \"other\"\n";
        // A fault ProfileFault finds is given at the line of the [[varno]] table it names.
        QTest::newRow("width 3") << field << 3 << "VARNO 字段“m”：width 不能是 3";
        QTest::newRow("unknown rule")
            << QByteArray("name = \"bad\"\npoint_rule = \"p+1\"\n") << 2 << "point_rule";
        QTest::newRow("syntax") << QByteArray("name = \"bad\npoint_rule = \"none\"\n") << 1 << "";
    }
    void aFaultyFileIsRefusedAndChangesNothing() {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, field);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("faulty.toml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // The file must be closed before the import, or the reader could see it without the text
        // still held in the buffer.
        file.close();
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        profileui::ProfileDialog& dialog = OpenDialog(dlg);
        Import(window, dialog, path);
        QCOMPARE(window.boxes.size(), size_t(1));
        const QString message = window.boxes[0].text;
        // The message has to give the full path and the line in the form path:line: , so for the
        // unknown rule it contains "faulty.toml:2: ".
        QVERIFY2(message.contains(QStringLiteral("%1:%2: ").arg(path).arg(line)),
                 qPrintable(message));
        QVERIFY2(message.contains(field), qPrintable(message));
        QVERIFY(ProfileStore::Files().isEmpty());
        QVERIFY(dlg.Reading().Profile().varnoAssumed);
        QCOMPARE(ProfileStore::Chosen(), QStringLiteral("generic"));
        QCOMPARE(dialog.List()->count(), 1);
    }

    // A named pipe given to 导入 is refused at once, by name, before any writer came.
    void aNamedPipeIsRefusedAtOnce() {
#ifdef _WIN32
        QSKIP("a named pipe in the file system is a POSIX thing; Windows has none to give");
#else
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe.toml"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        profileui::ProfileDialog& dialog = OpenDialog(*window.dlg);
        // On POSIX, opening a pipe for reading normally waits until a writer opens it, so an
        // import that simply opened the path would hang inside the click. The writer is created
        // first with a delay of 1500 ms, and Wrote() is asked straight after the import, so a
        // refusal that had waited for it would show.
        const vantori::test::LateFifoWriter writer(QFile::encodeName(pipe).toStdString(),
                                                   std::chrono::milliseconds(1500));
        Import(window, dialog, pipe);
        QVERIFY(!writer.Wrote());
        QCOMPARE(window.boxes.size(), size_t(1));
        QVERIFY2(window.boxes[0].text.startsWith(QStringLiteral("无法导入仪表配置：")) &&
                     window.boxes[0].text.contains(pipe) &&
                     window.boxes[0].text.contains(QStringLiteral("不是普通文件")),
                 qPrintable(window.boxes[0].text));
        QVERIFY(ProfileStore::Files().isEmpty());
        QCOMPARE(dialog.List()->count(), 1);
#endif
    }

    void anEditWithWidth3IsRefused() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        profileui::ProfileDialog& dialog = OpenDialog(dlg);
        Import(window, dialog, kSample);
        QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
        // The measurement's width through its spin box, as the user types it.
        QTableWidget* table = dialog.Editor()->VarnoTable();
        const QModelIndex width = table->model()->index(0, profileui::ProfileEditor::kWidth);
        table->setCurrentIndex(width);  // a cell opens its editor when it becomes current
        // The cast gives null when the cell has no editor or another kind of widget, and the
        // QVERIFY below ends the test before the pointer is used.
        auto* spin = qobject_cast<QSpinBox*>(table->indexWidget(width));
        QVERIFY(spin);
        QCOMPARE(spin->accessibleName(), QStringLiteral("宽度"));
        QCOMPARE(spin->value(), 4);
        // setValue() changes only the editor widget. The table still holds 4 until the editor is
        // committed, so applying without the move to another cell would not test the new value.
        spin->setValue(3);
        // Moving on commits the value.
        table->setCurrentIndex(table->model()->index(0, profileui::ProfileEditor::kOffset));
        // The spin box and the table both accept 3. The value is refused only when the profile as
        // a whole is applied.
        QCOMPARE(table->item(0, profileui::ProfileEditor::kWidth)->text(), QStringLiteral("3"));
        dialog.ApplyButton()->click();
        QCOMPARE(window.boxes.size(), size_t(1));
        QCOMPARE(
            window.boxes[0].text,
            QStringLiteral("仪表配置有误：VARNO 字段“measurement”：width 不能是 3（1、2 或 4）"));
        // The sample was imported but never applied, so the strip still holds the generic profile
        // here, whose first field is 4 bytes wide as well. That the sample itself is unharmed is
        // shown by the file read next.
        QCOMPARE(dlg.Reading().Profile().varno.at(0).width, size_t(4));
        // Reading the file back shows that the profile is checked before it is written: a save
        // made first would have left width 3 on disk.
        const vantori::ProfileFileResult kept = vantori::ReadProfileFile(
            ProfileStore::PathOf(QStringLiteral("panel-meter.toml")).toStdString());
        QVERIFY(kept.profile);
        QCOMPARE(kept.profile->varno.at(0).width, size_t(4));

        // A good edit is saved and put in force.
        dialog.Editor()->NameBox()->setText(QStringLiteral("PM-5 edited"));
        // The table keeps a cell's value under Qt::UserRole, so setting it there does the same as
        // a committed edit without the spin box. The 2 replaces the refused 3, which the table
        // still held after the message.
        table->item(0, profileui::ProfileEditor::kWidth)->setData(Qt::UserRole, 2);
        dialog.ApplyButton()->click();
        QCOMPARE(window.boxes.size(), size_t(1));
        QCOMPARE(dlg.Reading().Profile().name, std::string("PM-5 edited"));
        QCOMPARE(dlg.Reading().Profile().varno.at(0).width, size_t(2));
        // The profile's name is now "PM-5 edited", but it is saved under the same file name.
        // Applying a changed name does not move the file, so the key stored as the choice stays
        // good.
        const vantori::ProfileFileResult saved = vantori::ReadProfileFile(
            ProfileStore::PathOf(QStringLiteral("panel-meter.toml")).toStdString());
        QVERIFY(saved.profile);
        QCOMPARE(saved.profile->name, std::string("PM-5 edited"));
    }

    // An imported file is kept under an ASCII name too: its own where it has ASCII letters,
    // else its profile's; never over a file already kept.
    void importedFilesGetAsciiNames() {
        QTemporaryDir dir;
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        profileui::ProfileDialog& dialog = OpenDialog(*window.dlg);
        struct Row {
            QString source;
            QString kept;
        };
        // The order of the rows matters, because all of them go into one store. "#!" has nothing
        // usable, so the profile's name gives Panel-meter-PM-5, and "(+)" then finds that name
        // taken and gets -2. In "my meter (copy)" each run of other characters becomes one hyphen
        // and the one at the end is dropped, while an underscore is kept.
        std::vector<Row> rows = {
            {QStringLiteral("#!.toml"), QStringLiteral("Panel-meter-PM-5.toml")},
            {QStringLiteral("my meter.toml"), QStringLiteral("my-meter.toml")},
            {QStringLiteral("my_meter!.toml"), QStringLiteral("my_meter.toml")},
            {QStringLiteral("my meter (copy).toml"), QStringLiteral("my-meter-copy.toml")},
            {QStringLiteral("(+).toml"), QStringLiteral("Panel-meter-PM-5-2.toml")},
        };
#ifndef Q_OS_WIN
        // Wine in the C locale cannot make these source files; Linux can.
        rows.push_back({QStringLiteral("电压表.toml"), QStringLiteral("Panel-meter-PM-5-3.toml")});
        // One ASCII digit is enough to keep the file's own name: "电压表 2" leaves "2", so the
        // profile's name is not used, as it is for 电压表 alone.
        rows.push_back({QStringLiteral("电压表 2.toml"), QStringLiteral("2.toml")});
#endif
        for (const auto& row : rows) {
            const QString source = dir.filePath(row.source);
            // QFile::copy() does not overwrite, so each row needs a source name of its own.
            QVERIFY(QFile::copy(kSample, source));
            Import(window, dialog, source);
            QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
            QCOMPARE(dialog.ChosenKey(), row.kept);
            QVERIFY(QFileInfo::exists(ProfileStore::PathOf(row.kept)));
        }
        // As many files as rows means that no import replaced the file of an earlier one, which
        // the check inside the loop would not notice.
        QCOMPARE(ProfileStore::Files().size(), qsizetype(rows.size()));
    }

    void newCopyAndRenameKeepFilesOfTheirOwn() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        profileui::ProfileDialog& dialog = OpenDialog(dlg);
        dialog.NewFromGenericAction()->trigger();
        QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
        // 新配置 has no ASCII characters to make a file name from, so the file gets the fixed name
        // "profile".
        QCOMPARE(ProfileStore::Files(), QStringList{QStringLiteral("profile.toml")});
        QCOMPARE(dialog.ChosenKey(), QStringLiteral("profile.toml"));
        QCOMPARE(dialog.Editor()->NameBox()->text(), QStringLiteral("新配置"));
        QVERIFY(dialog.Editor()->NameBox()->isEnabled());
        // The generic layout to start from, and nothing in force changed.
        QCOMPARE(dialog.Editor()->RegisterTable()->rowCount(),
                 int(vantori::GenericProfile().registers.size()));
        QCOMPARE(dlg.Reading().Profile(), vantori::GenericProfile());

        dialog.CopyButton()->click();
        // The copy's name has no ASCII characters either, and profile.toml is taken, so it becomes
        // profile-2.toml. It is listed first because '-' sorts before '.'.
        QCOMPARE(ProfileStore::Files(),
                 (QStringList{QStringLiteral("profile-2.toml"), QStringLiteral("profile.toml")}));
        QCOMPARE(dialog.Editor()->NameBox()->text(), QStringLiteral("新配置 副本"));

        // A name that would lead out of the folder becomes a file name inside it.
        {
            // The blank stays a single hyphen and the run "/../" becomes another, which gives
            // PM-7-x. The block ends the answer's life, so the cancelled one below installs its
            // hook after this one is cleared.
            TextAnswer answer(QStringLiteral("PM 7/../x"));
            dialog.RenameButton()->click();
            QCOMPARE(answer.asked.size(), size_t(1));
            // The box opens with the profile's present name in it, so the user edits the name and
            // not the file name.
            QCOMPARE(answer.asked[0].text, QStringLiteral("新配置 副本"));
        }
        // profile-2.toml is gone from the list: renaming moves the file and does not leave the old
        // one beside it.
        QCOMPARE(ProfileStore::Files(),
                 (QStringList{QStringLiteral("PM-7-x.toml"), QStringLiteral("profile.toml")}));
        QCOMPARE(dialog.ChosenKey(), QStringLiteral("PM-7-x.toml"));
        const vantori::ProfileFileResult renamed = vantori::ReadProfileFile(
            ProfileStore::PathOf(QStringLiteral("PM-7-x.toml")).toStdString());
        QVERIFY2(renamed.profile, renamed.error.c_str());
        // Only the file name is adapted. The name inside the profile stays exactly as typed,
        // slashes and dots included.
        QCOMPARE(renamed.profile->name, std::string("PM 7/../x"));
        {
            TextAnswer cancelled(std::nullopt);
            dialog.RenameButton()->click();
        }
        QCOMPARE(ProfileStore::Files().size(), 2);
        QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
    }

    void editsNotAppliedAreNotDroppedWithoutAsking() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        profileui::ProfileDialog& dialog = OpenDialog(*window.dlg);
        dialog.NewFromGenericAction()->trigger();
        QCOMPARE(dialog.List()->currentRow(), 1);
        dialog.Editor()->NameBox()->setText(QStringLiteral("edited"));
        // The answer must be set before the row changes, because the question is asked and
        // answered inside setCurrentRow().
        window.recorder.answer = dialogkit::kIdCancel;
        dialog.List()->setCurrentRow(0);
        QCOMPARE(window.boxes.size(), size_t(1));
        QVERIFY2(window.boxes[0].text.contains(QStringLiteral("profile.toml")),
                 qPrintable(window.boxes[0].text));
        // Kept: the same profile still shown, its edit with it.
        QCOMPARE(dialog.List()->currentRow(), 1);
        QCOMPARE(dialog.Editor()->NameBox()->text(), QStringLiteral("edited"));
        window.recorder.answer = dialogkit::kIdOk;
        dialog.List()->setCurrentRow(0);
        QCOMPARE(window.boxes.size(), size_t(2));
        QCOMPARE(dialog.ChosenKey(), QStringLiteral("generic"));
        // Nothing was saved, and a profile shown untouched asks nothing.
        dialog.List()->setCurrentRow(1);
        // The name is 新配置 again because the profile is shown from its file, which the dropped edit
        // never reached.
        QCOMPARE(dialog.Editor()->NameBox()->text(), QStringLiteral("新配置"));
        dialog.List()->setCurrentRow(0);
        QCOMPARE(window.boxes.size(), size_t(2));
    }

    void aNewProfileStartsFromTheLastReply() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        profileui::ProfileDialog& dialog = OpenDialog(dlg);
        // No reply yet: nothing to start from.
        dialog.NewButton()->menu()->popup({});
        QVERIFY(!dialog.NewFromReplyAction()->isEnabled());
        dialog.NewButton()->menu()->hide();
        // Get information in MODBUS-RTU: registers 0001..0003 of meter 05.
        dlg.Reading().Show(
            vantori::test::Judged(vantori::InterfaceMode::MODE_MODBUS,
                                  vantori::test::BytesWithCrc("05 03 00 01 00 03"),
                                  vantori::test::BytesWithCrc("05 03 06 00 05 56 01 00 01")),
            QStringLiteral("/dev/ttyUSB0"), vantori::Language::Chinese);
        dialog.NewButton()->menu()->popup({});
        QVERIFY(dialog.NewFromReplyAction()->isEnabled());
        dialog.NewButton()->menu()->hide();
        dialog.NewFromReplyAction()->trigger();
        QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
        QTableWidget* registers = dialog.Editor()->RegisterTable();
        // The request asks for 3 registers from 0001, and the reply carries 6 data bytes, two for
        // each. Rows 0 to 2 are therefore registers 0001 to 0003, with names made from their
        // addresses.
        QCOMPARE(registers->rowCount(), 3);
        QCOMPARE(registers->item(0, profileui::ProfileEditor::kRegister)->text(),
                 QStringLiteral("0x0001"));
        QCOMPARE(registers->item(2, profileui::ProfileEditor::kRegisterName)->text(),
                 QStringLiteral("register_0003"));
        // A reply to a register read says nothing about VARNO fields, so that table stays empty
        // and is not filled from the generic layout.
        QCOMPARE(dialog.Editor()->VarnoTable()->rowCount(), 0);
        // A write's echo holds nothing to read: said, nothing kept.
        dlg.Reading().Show(vantori::test::Judged(vantori::InterfaceMode::MODE_MODBUS,
                                                 vantori::test::BytesWithCrc("05 06 00 05 00 03"),
                                                 vantori::test::BytesWithCrc("05 06 00 05 00 03")),
                           QStringLiteral("/dev/ttyUSB0"), vantori::Language::Chinese);
        // trigger() does nothing on a disabled action, so the message box counted below also shows
        // that the action was still enabled and that the refusal came from reading the reply.
        dialog.NewFromReplyAction()->trigger();
        QCOMPARE(window.boxes.size(), size_t(1));
        // The one file is the profile made from the first reply, so the refused attempt left none
        // behind.
        QCOMPARE(ProfileStore::Files().size(), 1);
    }

    void theDialogSpeaksEnglish() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        // The language is set before the dialog is opened, so this covers a dialog built in
        // English and not one translated while it is up.
        window.dlg->SetLanguage(vantori::Language::English);
        profileui::ProfileDialog& dialog = OpenDialog(*window.dlg);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Meter Profiles"));
        QCOMPARE(dialog.List()->item(0)->text(), QStringLiteral("Generic (VARNO layout assumed)"));
        QStringList left;
        // findChildren() finds widgets at any depth but not the dialog itself, whose title is
        // checked above, nor list and table items, which are not widgets. That is why the column
        // headers have a loop of their own below.
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            QStringList texts{w->accessibleName(), w->toolTip()};
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                texts << b->text();
            if (auto* l = qobject_cast<QLabel*>(w))
                texts << l->text();
            for (const QString& text : texts) {
                if (HasCjk(text))
                    left << text;
            }
        }
        for (QTableWidget* table :
             {dialog.Editor()->VarnoTable(), dialog.Editor()->RegisterTable()}) {
            for (int c = 0; c < table->columnCount(); ++c) {
                if (HasCjk(table->horizontalHeaderItem(c)->text()))
                    left << table->horizontalHeaderItem(c)->text();
            }
        }
        // Every leftover text is collected before the check, so one failing run names them all and
        // not just the first.
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
    }

    void theChoiceSurvivesANewWindow() {
        {
            window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
            profileui::ProfileDialog& dialog = OpenDialog(*window.dlg);
            Import(window, dialog, kSample);
            dialog.ApplyButton()->click();
            QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
        }
        {
            window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
            QVERIFY2(window.boxes.empty(), qPrintable(Texts(window.boxes)));
            QCOMPARE(window.dlg->Reading().Profile().name, kSampleName);
            // The dialog opens on the stored choice and not on row 0, so its key agrees with what
            // the window put in force.
            QCOMPARE(OpenDialog(*window.dlg).ChosenKey(), QStringLiteral("panel-meter.toml"));
        }
        // The kept file spoilt: the generic profile, said once with the file and the fault.
        const QString kept = ProfileStore::PathOf(QStringLiteral("panel-meter.toml"));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("name = 5\n");
        file.close();
        {
            window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
            QCOMPARE(window.boxes.size(), size_t(1));
            QVERIFY2(window.boxes[0].text.contains(kept + QStringLiteral(":1: ")),
                     qPrintable(window.boxes[0].text));
            QVERIFY(window.dlg->Reading().Profile().varnoAssumed);
        }
        // The spoilt file is still on disk, so this window can be silent only if the first one's
        // fallback was stored. The block above ends that window before this one is built.
        window_tests::WindowFixture again(window_tests::WindowOptions::Bare());
        QVERIFY2(again.boxes.empty(), qPrintable(Texts(again.boxes)));
        QVERIFY(again.dlg->Reading().Profile().varnoAssumed);
    }
};

// QTEST_MAIN supplies main(), which makes the application object before initTestCase() runs. The
// moc file is included after it because the Q_OBJECT class is defined in a .cpp and its
// meta-object code needs the full definition.
QTEST_MAIN(ProfileDialogTest)
#include "ProfileDialogTest.moc"
