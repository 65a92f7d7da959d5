// CGuiEdit: its two-colour frame, the caret at the start on focus, the digits-only one-line
// box, and the tooltip.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "controls/GuiEdit.h"
#include "support/WidgetLook.h"

using controls::CGuiEdit;

class GuiEditTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { vantori::test::UseTestPalette(); }

    void frame_data() {
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("inner");
        QTest::newRow("blue") << QColor(0, 120, 215) << QColor(10, 130, 225);
        // Blue becomes 255 + 10 = 265, kept modulo 256 as 9, while red goes from 51 to 61 and
        // green from 153 to 163.
        QTest::newRow("light blue wraps") << QColor(51, 153, 255) << QColor(61, 163, 9);
    }
    void frame() {
        QFETCH(QColor, highlight);
        QFETCH(QColor, inner);
        CGuiEdit edit;
        QPalette pal = edit.palette();
        pal.setColor(QPalette::Highlight, highlight);
        // The colour is set on the box alone, so the frame has to follow the widget's own palette
        // and not just the application's.
        edit.setPalette(pal);
        edit.resize(100, 40);
        const QImage img = vantori::test::Grab(edit);
        // The outermost line has this face colour and the line one pixel further in the tinted
        // highlight. At 100 x 40, row 39 is the bottom edge.
        const QColor face(240, 240, 240);
        QCOMPARE(img.pixelColor(0, 0), face);
        QCOMPARE(img.pixelColor(50, 39), face);
        QCOMPARE(img.pixelColor(1, 1), inner);
        QCOMPARE(img.pixelColor(50, 1), inner);
        QCOMPARE(img.pixelColor(1, 20), inner);
    }

    void caretGoesToTheStartOnFocus() {
        QWidget window;
        auto* other = new QLineEdit(&window);
        // Created after other, so it comes next in the tab order and the Tab key sent below lands
        // here.
        auto* edit = new CGuiEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(edit);
        edit->setFixedHeight(60);
        QStringList lines;
        for (int i = 0; i < 200; ++i) {
            lines << QStringLiteral("line %1").arg(i);
        }
        edit->setPlainText(lines.join(u'\n'));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Moved only after setFocus, since gaining focus may put the caret back at the start. The
        // caret has to be at the end and the view scrolled down first, or finding position 0 later
        // would prove nothing.
        edit->moveCursor(QTextCursor::End);
        edit->ensureCursorVisible();
        QVERIFY(edit->verticalScrollBar()->value() > 0);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->textCursor().position(), 0);
        QVERIFY(!edit->textCursor().hasSelection());
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
    }

    void digitsOnlyBox() {
        QWidget window;
        auto* edit = new CGuiEdit(&window);
        edit->SetSingleLine(true);
        window.show();
        // Only 1 and 2 stay: the letter and the minus are refused, and the Return that follows
        // adds no line break.
        QTest::keyClicks(edit, QStringLiteral("1a2-"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->toPlainText(), QStringLiteral("12"));
        // Editing keys have to get past the digit filter, or a wrong entry could not be corrected.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->toPlainText(), QStringLiteral("1"));
    }

    void otherBoxesTakeAnyCharacter() {
        // Without SetSingleLine, letters, spaces and signs are accepted.
        CGuiEdit edit;
        QTest::keyClicks(&edit, QStringLiteral("AB x-"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("AB x-"));
    }

    void secondToolTipReplacesTheFirst() {
        CGuiEdit edit;
        edit.SetToolTip(QStringLiteral("发送数据编辑区"));
        edit.SetToolTip(QStringLiteral("other"));
        QCOMPARE(edit.toolTip(), QStringLiteral("other"));
        // The box is named by its tooltip, the one it has now.
        QCOMPARE(edit.accessibleName(), QStringLiteral("other"));
    }
};

QTEST_MAIN(GuiEditTest)
#include "GuiEditTest.moc"
