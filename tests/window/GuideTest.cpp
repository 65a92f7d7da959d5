// 帮助 → 用户手册 (F1): the guide in the window's language, from the first folder that holds
// it (a build tree finds the sources' docs/), its pictures beside it; where none holds it,
// the places looked in are said.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/GuideWindow.h"
#include "app/WindowMenus.h"

using vantori::Language;
using vantori_app::FindGuide;
using vantori_app::GuideWindow;

namespace {

// The text of the document's first heading.
QString FirstHeading(const QTextDocument& document) {
    // Body text has heading level 0, so the walk passes over it and stops at the first block of
    // level 1 or deeper. A document with no heading gives a null string, which matches none of the
    // headings the tests expect.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0)
            return block.text();
    }
    return {};
}

// True only if the file opened and took every byte; a failed open skips the write. The QFile
// closes as it goes out of scope, so the bytes are flushed before the caller looks for the file.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class GuideTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    void f1ShowsTheGuideInTheWindowsLanguage_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("picture");
        QTest::newRow("Chinese") << Language::Chinese << "guide.zh.md"
                                 << "Vantori 用户手册"
                                 << "第一次连接"
                                 << "guide/main.png";
        QTest::newRow("English") << Language::English << "guide.en.md"
                                 << "Vantori user guide"
                                 << "First connection"
                                 << "guide/main-en.png";
    }
    void f1ShowsTheGuideInTheWindowsLanguage() {
        QFETCH(Language, language);
        QFETCH(QString, file);
        QFETCH(QString, heading);
        QFETCH(QString, section);
        QFETCH(QString, picture);
        window_tests::WindowFixture w(window_tests::Port::None);
        w.dlg->SetLanguage(language);
        // A window's shortcut fires only while that window is active, so F1 is pressed only after
        // activation has been waited for.
        w.dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
        QTest::keyClick(w.dlg.get(), Qt::Key_F1);
        GuideWindow* guide = w.dlg->Menus().Guide();
        QVERIFY(guide);
        QTRY_VERIFY(guide->isVisible());
        QVERIFY(guide->isWindow());
        QCOMPARE(QFileInfo(guide->File()).fileName(), file);
        // The heading tells which language was loaded; the section title below shows that the text
        // after the heading came too.
        QCOMPARE(FirstHeading(*guide->document()), heading);
        QVERIFY(guide->document()->toPlainText().contains(section));
        QVERIFY(w.boxes.empty());
        // The pictures it names are read from beside it, as the browser resolves them.
        QVERIFY(guide->document()->toMarkdown().contains(picture));
        // An image resource may come as raw bytes: a null variant means nothing was found, and
        // decoding the bytes proves that they are a picture and not just some file of that name.
        const QVariant image = guide->loadResource(QTextDocument::ImageResource, QUrl(picture));
        QVERIFY(!image.isNull());
        QVERIFY(!QImage::fromData(image.toByteArray()).isNull());
    }

    void guideFollowsALanguageChange() {
        window_tests::WindowFixture w(window_tests::Port::None);
        w.dlg->SetLanguage(Language::Chinese);
        w.dlg->Menus().GuideAction()->trigger();
        GuideWindow* guide = w.dlg->Menus().Guide();
        QVERIFY(guide && guide->isVisible());
        QCOMPARE(FirstHeading(*guide->document()), QStringLiteral("Vantori 用户手册"));
        // The pointer taken before the change is read again afterwards, so the guide already open
        // must itself be refilled and retitled; opening a second window would not pass.
        w.dlg->SetLanguage(Language::English);
        QCOMPARE(FirstHeading(*guide->document()), QStringLiteral("Vantori user guide"));
        QCOMPARE(guide->windowTitle(), QStringLiteral("User guide"));
        w.dlg->SetLanguage(Language::Chinese);
    }

    void findGuideTakesTheFirstFolderThatHoldsIt() {
        QTemporaryDir installed, source, empty;
        QVERIFY(installed.isValid() && source.isValid() && empty.isValid());
        QVERIFY(WriteFile(installed.filePath("guide.zh.md"), "# 安装的\n"));
        QVERIFY(WriteFile(source.filePath("guide.zh.md"), "# 源码的\n"));
        QVERIFY(WriteFile(source.filePath("guide.en.md"), "# source\n"));
        QVERIFY(QDir(empty.path()).mkdir("guide.en.md"));  // a folder is no guide
        // For Chinese, the first folder has nothing and the second wins over the third, which also
        // holds guide.zh.md. For English, the first has only a folder of that name and the second
        // only the Chinese guide, so the search goes on to the third.
        const QStringList folders{empty.path(), installed.path(), source.path()};
        QCOMPARE(FindGuide(folders, Language::Chinese), installed.filePath("guide.zh.md"));
        QCOMPARE(FindGuide(folders, Language::English), source.filePath("guide.en.md"));
        // Nothing found gives an empty path, and so does an empty list of folders.
        QCOMPARE(FindGuide({empty.path()}, Language::Chinese), QString());
        QCOMPARE(FindGuide({}, Language::English), QString());
    }

    void theFoldersLookedInAreSaid() {
        // The installed place comes first, beside the program.
        const QStringList folders = vantori_app::GuideFolders();
        QVERIFY(!folders.isEmpty());
#ifdef _WIN32
        const char* const installed = "/docs";
#else
        const char* const installed = "/../share/vantori";
#endif
        // cleanPath works on the text alone, so the folder need not exist: a program in /opt/bin
        // gives /opt/share/vantori, with the ".." folded away.
        QCOMPARE(folders.first(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + installed));
        // Where no folder holds it, the window says where it looked.
        QTemporaryDir first, second;
        QVERIFY(first.isValid() && second.isValid());
        window_tests::WindowFixture w(window_tests::Port::None);
        // Declared after the fixture, so it is destroyed first and does not outlive the window it
        // was given.
        GuideWindow guide(w.dlg.get());
        // Two fresh, empty folders are passed in place of GuideFolders(), so the failure does not
        // depend on what is installed on the machine.
        QVERIFY(!guide.ShowGuide(Language::English, {first.path(), second.path()}));
        // One box must name both places, each with the file name for the language asked for, not
        // one box per folder.
        QCOMPARE(w.boxes.size(), size_t(1));
        for (const QString& folder : {first.path(), second.path()})
            QVERIFY2(w.boxes[0].text.contains(folder + QStringLiteral("/guide.en.md")),
                     qPrintable(w.boxes[0].text));
        QVERIFY(!guide.isVisible());
    }
};

QTEST_MAIN(GuideTest)
#include "GuideTest.moc"
