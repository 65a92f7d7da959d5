// The dialog layer on a small template of its own: dialog units, notifications by id,
// radio groups, up-downs, sorted combo boxes, timers and message boxes.
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "dialogkit/ClickableLabel.h"
#include "dialogkit/CursorRest.h"
#include "dialogkit/DataExchange.h"
#include "dialogkit/Dialog.h"
#include "dialogkit/MessageBox.h"
#include "dialogkit/UpDown.h"

using namespace dialogkit;
using K = ControlKind;

namespace {
// Builds small dialogs from this one template and drives them with simulated clicks and keys, then
// compares what the dialog layer reported. The dialog classes below record each notification in a
// list, in order of arrival, for the tests to check. Controls are looked up by id and exist only
// after Create(), so each test that uses a dialog calls it first. Message boxes are answered by a
// hook that a test installs and must remove again, as it refers to the test's local variables.
constexpr ControlSpec kSmall[] = {
    {10, K::ClickableLabel, "click me", 4, 4, 40, 8, 0x50020100},
    {11, K::Edit, "", 4, 16, 40, 12, 0x50810000},
    {12, K::UpDown, "", 40, 16, 10, 14, 0x50000134},
    {13, K::RadioButton, "a", 4, 32, 30, 10, 0x50020009},
    {14, K::RadioButton, "b", 40, 32, 30, 10, 0x50000009},
    {15, K::Label, "group end", 4, 44, 30, 8, 0x50020000},
    {16, K::RadioButton, "c", 40, 44, 30, 10, 0x50020009},
    {17, K::ComboBox, "", 4, 56, 40, 60, 0x50210103},
};

class SmallDialog : public Dialog {
  public:
    SmallDialog() : Dialog(DialogSpec{"small", 100, 80, QFont(), kSmall}) {}
    QList<int> commands;
    QList<QPair<int, int>> deltas;
    QList<int> timers;

  protected:
    void OnCommand(int id) override { commands << id; }
    void OnDeltaPos(int id, int delta) override { deltas << qMakePair(id, delta); }
    void OnTimer(int id) override { timers << id; }
};
// Enter and Esc as a plain dialog takes them: Enter closes once the value in box 11 passes.
class ValidatingDialog : public SmallDialog {
  public:
    int32_t value = 0;

  protected:
    void DoDataExchange(DataExchange& dx) override {
        // Text comes before MinMax because the check judges the value just taken from the box. The
        // other way round, a typed 12 would be judged by the old value 0 and pass.
        dx.Text(11, value);
        dx.MinMax(11, value, 0, 9);
    }
};

class DialogWithMenuBar : public SmallDialog {
  public:
    DialogWithMenuBar() {
        auto* bar = new QMenuBar;
        // A native menu bar can be shown outside the window on some platforms; it would then take
        // no height, and menuBarAddsToTheHeight relies on that height.
        bar->setNativeMenuBar(false);
        bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        // Set in the constructor, so the bar is already there when Create() lays out the dialog.
        SetMenuBar(bar);
    }
};
}  // namespace

// Qt Test runs the private slots as test functions; one ending in _data supplies the rows for the
// slot of the same name without the ending.
class DialogKitTest : public QObject {
    Q_OBJECT
  private slots:
    // Rounding edges and not sizes matters for the port list: its top 20 gives 32.5, so 33, and
    // its bottom 80 gives 130, so the height is 97. Rounding the height 60 by itself would give
    // 97.5, so 98.
    void dialogUnitsToPixels_data() {
        QTest::addColumn<QRect>("dlu");
        QTest::addColumn<QRect>("pixels");
        // Base units 6 × 13: x · 6 / 4 and y · 13 / 8, edges rounded one by one.
        QTest::newRow("port list") << QRect(36, 20, 42, 60) << QRect(54, 33, 63, 97);
        QTest::newRow("window") << QRect(0, 0, 486, 262) << QRect(0, 0, 729, 426);
        // Left 652.5 becomes 653 and right 730.5 becomes 731, which leaves a width of 78: halves
        // go up.
        QTest::newRow("clear count") << QRect(435, 252, 52, 10) << QRect(653, 410, 78, 16);
    }
    void dialogUnitsToPixels() {
        QFETCH(QRect, dlu);
        QFETCH(QRect, pixels);
        QCOMPARE(DluRectToPixels(dlu, DialogBaseUnits{6, 13}), pixels);
    }

    void baseUnitsFollowTheFont() {
        QFont small;
        small.setPixelSize(10);
        QFont large;
        large.setPixelSize(20);
        const DialogBaseUnits a = BaseUnitsOf(small);
        const DialogBaseUnits b = BaseUnitsOf(large);
        // Only signs and order are checked, as the exact sizes depend on the fonts installed.
        QVERIFY(a.x > 0 && a.y > 0);
        QVERIFY(b.x > a.x);
        QVERIFY(b.y > a.y);
    }

    void clickableLabelReportsItsId() {
        SmallDialog d;
        QVERIFY(d.Create());
        QTest::mouseClick(d.GetDlgItem(10), Qt::LeftButton);
        QCOMPARE(d.commands, QList<int>{10});
    }

    void upDownProposesWithoutWriting() {
        SmallDialog d;
        QVERIFY(d.Create());
        auto* spin = qobject_cast<UpDown*>(d.GetDlgItem(12));
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(11));
        edit->setText(QStringLiteral("5"));
        spin->UpArrow()->click();
        spin->DownArrow()->click();
        // The Up key is pressed in the edit box 11, yet the notification comes from the up-down
        // 12, just as for its arrows.
        QTest::keyClick(edit, Qt::Key_Up);
        // Up proposes -1 and down +1, so a handler that wants up to increase the value must
        // subtract the delta.
        QCOMPARE(d.deltas, (QList<QPair<int, int>>{{12, -1}, {12, +1}, {12, -1}}));
        QCOMPARE(edit->text(), QStringLiteral("5"));
    }

    void radioGroupsEndAtTheNextGroupFlag() {
        SmallDialog d;
        QVERIFY(d.Create());
        // The group from 13 takes in 14 and ends at the label 15; 16 begins a group of its own.
        QCOMPARE(d.RadioGroup(13).size(), size_t(2));
        QCOMPARE(d.RadioGroup(16).size(), size_t(1));
        // 7 is neither an index in the group nor -1, so a result of -1 proves that the exchange
        // wrote the variable.
        int first = 7;
        int second = 7;
        auto exchange = [&](bool save) {
            // With `save` true the controls are read into the variables, with false the variables
            // are shown in the controls.
            DataExchange dx(d, save);
            dx.Radio(13, first);
            dx.Radio(16, second);
        };
        exchange(true);
        QCOMPARE(first, -1);  // nothing checked yet
        // The numbers are positions within a group, not ids: 1 in the group from 13 is button 14,
        // and 0 in the group from 16 is 16 itself.
        first = 1;
        second = 0;
        exchange(false);
        QVERIFY(qobject_cast<QRadioButton*>(d.GetDlgItem(14))->isChecked());
        QVERIFY(qobject_cast<QRadioButton*>(d.GetDlgItem(16))->isChecked());
        // Checking "a" unchecks "b" but not "c", which is in another group.
        QTest::mouseClick(d.GetDlgItem(13), Qt::LeftButton);
        exchange(true);
        QCOMPARE(first, 0);
        QCOMPARE(second, 0);
        QCOMPARE(d.commands.last(), 13);
    }

    void sortedComboKeepsOrder() {
        SmallDialog d;
        QVERIFY(d.Create());
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(17));
        for (const char* name : {"COM3", "COM10", "com2", "COM1"}) {
            Dialog::AddString(combo, QString::fromLatin1(name));
        }
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        // The order ignores case but compares character by character, not by number: "COM10" comes
        // before "com2" because 1 sorts before 2.
        QCOMPARE(items, (QStringList{"COM1", "COM10", "com2", "COM3"}));
    }

    void timersByIdRestartAndStop() {
        SmallDialog d;
        QVERIFY(d.Create());
        // Far longer than the wait below, so a tick seen there can only come from the second,
        // shorter period.
        d.SetTimer(5, 100000);
        QVERIFY(d.IsTimerRunning(5));
        d.SetTimer(5, 10);  // a running id restarts with the new period
        QCOMPARE(d.TimerInterval(5), 10);
        QTRY_VERIFY_WITH_TIMEOUT(d.timers.contains(5), 5000);
        d.KillTimer(5);
        QVERIFY(!d.IsTimerRunning(5));
        d.KillTimer(99);  // never set: harmless
        QCOMPARE(d.TimerInterval(99), -1);
    }

    void enterClosesAPlainDialogOnlyWhenTheValuesPass() {
        QList<MessageBoxRequest> seen;
        // Answers in place of a real message box, which would wait for a user and hold up the
        // test.
        SetMessageBoxHook([&](const MessageBoxRequest& r) {
            seen << r;
            return int(kIdOk);
        });
        ValidatingDialog d;
        QVERIFY(d.Create());
        d.show();
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(11));
        edit->setText(QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Return);
        // 12 is above the limit of 9: one message, and the dialog stays open.
        QCOMPARE(seen.size(), 1);
        QVERIFY(d.isVisible());
        edit->setText(QStringLiteral("5"));
        QTest::keyClick(edit, Qt::Key_Return);
        SetMessageBoxHook({});
        // Still one message: the second Enter passed the check without a further box.
        QCOMPARE(seen.size(), 1);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.value, 5);
    }

    void escapeAndCloseBoxCloseAPlainDialog_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("escape") << true;
        QTest::newRow("close box") << false;
    }
    void escapeAndCloseBoxCloseAPlainDialog() {
        QFETCH(bool, byEscape);
        SmallDialog d;
        QVERIFY(d.Create());
        d.show();
        if (byEscape)
            QTest::keyClick(d.GetDlgItem(11), Qt::Key_Escape);
        else
            QVERIFY(d.close());
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void menuBarAddsToTheHeight() {
        SmallDialog plain;
        QVERIFY(plain.Create());
        DialogWithMenuBar d;
        QVERIFY(d.Create());
        QCOMPARE(plain.ClientTop(), 0);
        const int bar = d.MenuBar()->height();
        QVERIFY(bar > 0);
        QCOMPARE(d.ClientTop(), bar);
        QCOMPARE(d.width(), plain.width());
        QCOMPARE(d.height(), plain.height() + bar);
        QCOMPARE(d.MenuBar()->geometry(), QRect(0, 0, d.width(), bar));
        for (int id : {10, 11, 13, 16, 17}) {
            QCOMPARE(d.GetDlgItem(id)->pos(), plain.GetDlgItem(id)->pos() + QPoint(0, bar));
            QCOMPARE(d.GetDlgItem(id)->size(), plain.GetDlgItem(id)->size());
        }
        // TemplateRectToPixels includes the shift below the menu bar; DluRectToPixels is the bare
        // conversion, so the bar's height is added by hand.
        QCOMPARE(d.TemplateRectToPixels(QRect(4, 16, 40, 12)),
                 DluRectToPixels(QRect(4, 16, 40, 12), d.BaseUnits()).translated(0, bar));
    }

    void messageBoxHookAnswers() {
        SetApplicationName(QStringLiteral("Vantori"));
        QList<MessageBoxRequest> seen;
        SetMessageBoxHook([&](const MessageBoxRequest& r) {
            seen << r;
            return int(kIdCancel);
        });
        QCOMPARE(MessageBox(nullptr, QStringLiteral("q?"), QString(), MbButtons::OkCancel,
                            MbIcon::Question),
                 int(kIdCancel));
        // The default buttons are used here, and the hook's answer still comes back as it is.
        QCOMPARE(MessageBox(nullptr, QStringLiteral("x"), QStringLiteral("own")), int(kIdCancel));
        SetMessageBoxHook({});
        QCOMPARE(seen.size(), 2);
        // An empty caption is replaced by the application name; a caption of its own is kept.
        QCOMPARE(seen[0].caption, QStringLiteral("Vantori"));
        QCOMPARE(seen[0].buttons, MbButtons::OkCancel);
        QCOMPARE(seen[0].icon, MbIcon::Question);
        QCOMPARE(seen[1].caption, QStringLiteral("own"));
    }

    // Without input the cursor stops blinking; the next key makes it blink as before, and the
    // system's blink comes back when the rest ends.
    void theCursorRestsWithoutInput() {
        const int flash = QApplication::cursorFlashTime();
        // A flash time of 0 means no blinking, so if the system already had 0 the rest could not
        // be told from the normal state.
        QVERIFY(flash > 0);
        QLineEdit edit;
        edit.show();
        {
            CursorRest rest(300);
            QVERIFY(!rest.Resting());
            QTRY_VERIFY(rest.Resting());
            QCOMPARE(QApplication::cursorFlashTime(), 0);
            QTest::keyClick(&edit, Qt::Key_A);
            QVERIFY(!rest.Resting());
            QCOMPARE(QApplication::cursorFlashTime(), flash);
            QCOMPARE(edit.text(), QStringLiteral("a"));  // the key is the edit's all the same
            // Waits for a second rest so that the object is destroyed while resting; its end must
            // then bring the blink back, as checked after the block.
            QTRY_VERIFY(rest.Resting());
        }
        QCOMPARE(QApplication::cursorFlashTime(), flash);
    }
};

// Supplies main() with an application object. The .moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(DialogKitTest)
#include "DialogKitTest.moc"
