// CGuiCheckBox: its look pixel by pixel, and the latching of its state through presses,
// releases, pointer moves, leaving and the keyboard.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "controls/GuiCheckBox.h"
#include "support/WidgetLook.h"

using controls::CGuiCheckBox;

namespace {
const QColor kHighlight(0, 120, 215);
const QColor kLight(255, 255, 255);
const QColor kTick(0, 170, 170);
// Integer division turns 3.5 into 3, so the 13-pixel box fills rows 3 to 15 of the 20-pixel
// widget.
constexpr int kTop = 3;  // (20 - 13) / 2

// All four points must have the tick colour, so a partly drawn tick counts as none. At x = 9 the
// second stroke is in row 8, one step before its end at (10, 7), and the third stroke is in row 6.
bool HasTick(const QImage& img) {
    // Outer stroke (3, t+7) -> (5, t+9) -> (10, t+4), and the third stroke two rows higher.
    return img.pixelColor(3, kTop + 7) == kTick && img.pixelColor(5, kTop + 9) == kTick &&
           img.pixelColor(9, kTop + 5) == kTick && img.pixelColor(9, kTop + 3) == kTick;
}
}  // namespace

class GuiCheckBoxTest : public QObject {
    Q_OBJECT
    CGuiCheckBox* box = nullptr;

    QImage Grab() { return vantori::test::Grab(*box); }
    // Takes a position in the box's own coordinates. The event goes straight to the box without
    // moving the real pointer, so going outside, as with (150, 10), brings no leave event; a test
    // that needs one calls Leave.
    void Move(QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), box->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    }
    void Leave() {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(box, &leave);
    }

  private slots:
    void initTestCase() { vantori::test::UseTestPalette(); }
    // A new box for each test matters here, since the latch and hover state left by one test would
    // change what the next one draws.
    void init() {
        box = new CGuiCheckBox;
        box->setText(QStringLiteral("十六进制显示"));
        box->resize(100, 20);
    }
    void cleanup() { delete box; }

    void unticked() {
        const QImage img = Grab();
        QCOMPARE(img.pixelColor(0, kTop), kHighlight);  // border rows 3 to 15
        QCOMPARE(img.pixelColor(12, kTop + 12), kHighlight);
        QCOMPARE(img.pixelColor(6, kTop), kHighlight);
        QCOMPARE(img.pixelColor(3, kTop + 7), kLight);  // face, no tick
        QVERIFY(!HasTick(img));
        int captionPixels = 0;
        for (int y = 0; y < 20; ++y) {
            // The caption is searched from column 14 on, clear of the box's right border in column
            // 12.
            for (int x = 14; x < 100; ++x) {
                captionPixels += qGray(img.pixel(x, y)) < 80;
            }
        }
        QVERIFY(captionPixels > 0);
    }

    void ticked() {
        // A state assigned by the owner is drawn at once here, because no press has latched the
        // box yet.
        box->m_bChecked = true;
        const QImage img = Grab();
        QVERIFY(HasTick(img));
        QCOMPARE(img.pixelColor(4, kTop + 8), kTick);
        QCOMPARE(img.pixelColor(10, kTop + 9), kLight);  // right of the tick
    }

    void hot() {
        Move({5, 10});
        QVERIFY(box->m_bHover);
        const QImage img = Grab();
        // Face ring and inner ring, then the single pixels counted from the face's corner (1, 4).
        QCOMPARE(img.pixelColor(11, 10), QColor(255, 203, 121));
        QCOMPARE(img.pixelColor(10, 12), QColor(255, 204, 122));
        QCOMPARE(img.pixelColor(1, kTop + 1), QColor(254, 255, 255));
        QCOMPARE(img.pixelColor(1, kTop + 6), QColor(255, 243, 217));
        QCOMPARE(img.pixelColor(5, kTop + 1), QColor(255, 243, 217));
        QCOMPARE(img.pixelColor(5, kTop + 2), QColor(254, 220, 139));
        QCOMPARE(img.pixelColor(2, kTop + 3), kLight);
        QCOMPARE(img.pixelColor(2, kTop + 5), QColor(255, 220, 185));

        Leave();  // the plain face returns
        QVERIFY(!box->m_bHover);
        // (11, 10) lies on the coloured ring of the hot face, so the light colour shows that the
        // ring is gone.
        QCOMPARE(Grab().pixelColor(11, 10), kLight);
    }

    void disabledShowsNoTick() {
        // The box is checked, so a missing tick can only come from the disabled look.
        box->m_bChecked = true;
        box->setEnabled(false);
        const QImage img = Grab();
        QVERIFY(!HasTick(img));
        QCOMPARE(img.pixelColor(3, kTop + 7), kLight);
        int grey = 0;
        int black = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 15; x < 100; ++x) {
                grey += qGray(img.pixel(x, y)) < 230;
                black += qGray(img.pixel(x, y)) < 150;
            }
        }
        QVERIFY(grey > 0);  // embossed caption: Light and Dark, nothing darker than Dark
        QCOMPARE(black, 0);
    }

    void clickFlipsAfterTheOwnerHeardOfIt() {
        // Makes the box hot first, so that the check of m_bHover below shows the click clearing
        // it.
        Move({5, 10});
        QList<bool> seenInHandler;
        // Records m_bChecked at the moment the signal arrives. Handlers see the value from before
        // the click, so an owner that wants the new state has to invert what it reads.
        connect(box, &QAbstractButton::clicked, this, [&] { seenInHandler << box->m_bChecked; });
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(seenInHandler, QList<bool>{false});
        QVERIFY(box->m_bChecked);
        QVERIFY(!box->m_bLatched);
        // The latch is released, yet its stored copy already holds the toggled state.
        QVERIFY(box->m_bLatchedCheck);
        QVERIFY(!box->m_bHover);  // hot face dropped until the pointer moves
        QVERIFY(HasTick(Grab()));
    }

    void releaseOutsideChangesNothing() {
        box->m_bChecked = true;
        int clicks = 0;
        connect(box, &QAbstractButton::clicked, this, [&] { ++clicks; });
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 10));
        QVERIFY(box->m_bLatched);
        QVERIFY(HasTick(Grab()));  // while held: the state from before the press
        // x = 150 is outside the 100-pixel box, so QAbstractButton emits no clicked signal and the
        // state is not toggled.
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 10));
        QCOMPARE(clicks, 0);
        QVERIFY(box->m_bChecked);
        QVERIFY(HasTick(Grab()));
    }

    void latchedTickFollowsTheCapturedState() {
        // Press and release outside latch the unchecked state; an owner's later assignment is
        // not drawn until a toggle unlatches the box.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 10));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 10));
        box->m_bChecked = true;
        // m_bChecked is true by now, but the copy latched by the press is still false, and that
        // copy is what gets drawn.
        QVERIFY(!HasTick(Grab()));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 10));
        // The toggle works on m_bChecked and not on the drawn state: the assigned true becomes
        // false, although the box already looked empty.
        QVERIFY(!box->m_bChecked);
        QVERIFY(!box->m_bLatched);
        QVERIFY(!HasTick(Grab()));
        // The leave check latches again, on the toggled state.
        Leave();
        QVERIFY(box->m_bLatched);
        QVERIFY(!box->m_bLatchedCheck);
    }

    void keyboardTogglesAsAClickDoes() {
        QList<bool> seenInHandler;
        connect(box, &QAbstractButton::clicked, this, [&] { seenInHandler << box->m_bChecked; });
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(seenInHandler, QList<bool>{false});
        QVERIFY(box->m_bChecked);
        QVERIFY(HasTick(Grab()));
        QTest::keyClick(box, Qt::Key_Space);
        // The second key press reports true, the value left by the first. The parentheses keep the
        // comma in the braces from splitting the macro's arguments.
        QCOMPARE(seenInHandler, (QList<bool>{false, true}));
        QVERIFY(!box->m_bChecked);
    }

    void presetHotBoxKeepsItsLookUntilPressed() {
        box->m_bChecked = true;
        // Hover set by the owner instead of by a pointer move: neither the moves nor the leave
        // below clear it.
        box->m_bHover = true;
        Move({5, 10});
        Move({150, 10});
        Leave();
        QVERIFY(box->m_bHover);
        const QImage img = Grab();
        QVERIFY(HasTick(img));
        QCOMPARE(img.pixelColor(11, 10), QColor(255, 203, 121));
        // A press ends that special case, even when it is released outside: once Leave has run,
        // the box is no longer hot.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 10));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 10));
        Leave();
        QVERIFY(!box->m_bHover);
    }
};

QTEST_MAIN(GuiCheckBoxTest)
#include "GuiCheckBoxTest.moc"
