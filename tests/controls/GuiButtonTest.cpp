// CGuiButton's look, pixel by pixel, and the colour helpers it paints with.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "controls/GuiButton.h"
#include "controls/SystemColors.h"
#include "support/WidgetLook.h"

using controls::CGuiButton;

namespace {
// Literal values, not calls to the colour helpers: a changed helper makes the pixel checks fail
// instead of moving the expected colours along with it.
const QColor kHighlight(0, 120, 215);
const QColor kTint(174, 204, 227);  // HighlightTint of kHighlight
const QColor kFace(240, 240, 240);
const QColor kFaceTint(241, 241, 241);
const QColor kLight(255, 255, 255);
const QColor kDark(160, 160, 160);
const QColor kGlowTopLeft(255, 202, 130);
const QColor kGlowBottomRight(255, 193, 111);
constexpr int kW = 60, kH = 24;
// In a 60 x 24 button the lines lie at x = 56 and y = 22, so three columns on the right and one
// row at the bottom stay outside the frame.
constexpr int R = kW - 4, B = kH - 2;  // the frame's right and bottom lines

// Topmost row with a dark caption pixel, or -1.
int CaptionTop(const QImage& img) {
    // Covers rows 2 to 19 and columns 3 to 53 only. The highlight outline has a qGray of 93 and
    // would pass for caption text if the scan reached it.
    for (int y = 2; y < B - 2; ++y) {
        for (int x = 3; x < R - 2; ++x) {
            if (qGray(img.pixel(x, y)) < 100) {
                return y;
            }
        }
    }
    return -1;
}
}  // namespace

class GuiButtonTest : public QObject {
    Q_OBJECT
    CGuiButton* button = nullptr;

    QImage Grab() { return vantori::test::Grab(*button); }
    // Sends the move straight to the button, so the result does not depend on where the real
    // pointer is.
    void MoveInside() {
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
    }

  private slots:
    void initTestCase() { vantori::test::UseTestPalette(); }
    // Runs before each test and each data row, so no hover, press or palette state carries over to
    // the next one.
    void init() {
        button = new CGuiButton;
        button->setText(QStringLiteral("OK"));
        button->m_bShowText = true;
        button->m_nStyle = 3;
        button->resize(kW, kH);
    }
    // The button has no parent that would delete it.
    void cleanup() { delete button; }

    void colourHelpers_data() {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("out");
        QTest::newRow("highlight tint") << "highlight" << kHighlight << kTint;
        QTest::newRow("highlight tint, light blue")
            << "highlight" << QColor(51, 153, 255) << QColor(178, 204, 229);
        QTest::newRow("face tint, grey") << "face" << kFace << kFaceTint;
        QTest::newRow("face tint, classic")
            << "face" << QColor(212, 208, 200) << QColor(220, 217, 211);
        QTest::newRow("edit frame") << "edit" << kHighlight << QColor(10, 130, 225);
        // 255 + 10 = 265 is kept modulo 256, which gives 9; the other two channels just grow by
        // 10.
        QTest::newRow("edit frame wraps") << "edit" << QColor(51, 153, 255) << QColor(61, 163, 9);
    }
    void colourHelpers() {
        QFETCH(QString, helper);
        QFETCH(QColor, in);
        QFETCH(QColor, out);
        // A helper name other than "highlight" or "face" ends up in EditFrameTint, so a misspelt
        // name in a new row would test the wrong function.
        const QColor actual = helper == "highlight" ? controls::HighlightTint(in)
                              : helper == "face"    ? controls::FaceTint(in)
                                                    : controls::EditFrameTint(in);
        QCOMPARE(actual, out);
    }

    // Reads the frame from the outside in: the bottom outline is row 22, the plain face row 21 and
    // the tinted face row 20. On the right the same order runs through columns 56, 55 and 54.
    void idle() {
        const QImage img = Grab();
        QCOMPARE(img.pixelColor(10, 0), kHighlight);     // top outline
        QCOMPARE(img.pixelColor(0, 10), kHighlight);     // left outline
        QCOMPARE(img.pixelColor(R, 10), kHighlight);     // right outline at right - 4
        QCOMPARE(img.pixelColor(10, B), kHighlight);     // bottom outline at bottom - 2
        QCOMPARE(img.pixelColor(10, B - 1), kFace);      // face line inside the bottom
        QCOMPARE(img.pixelColor(10, B - 2), kFaceTint);  // and the face tint above it
        QCOMPARE(img.pixelColor(R - 1, 10), kFace);
        QCOMPARE(img.pixelColor(R - 2, 10), kFaceTint);
        QCOMPARE(img.pixelColor(3, 3), kLight);  // background
        QCOMPARE(img.pixelColor(1, 0), kTint);   // corner pixels
        QCOMPARE(img.pixelColor(1, 1), kHighlight);
        QCOMPARE(img.pixelColor(R - 1, B), kTint);
        QVERIFY(img.pixelColor(0, 0) != kHighlight);  // the corner stays open
        QVERIFY(CaptionTop(img) > 0);
    }

    void hot() {
        MoveInside();
        QVERIFY(button->m_bHover);
        const QImage img = Grab();
        QCOMPARE(img.pixelColor(10, 1), kGlowTopLeft);
        QCOMPARE(img.pixelColor(10, 2), kGlowTopLeft);
        QCOMPARE(img.pixelColor(10, B - 1), kGlowBottomRight);
        QCOMPARE(img.pixelColor(10, B - 2), kGlowBottomRight);
        QCOMPARE(img.pixelColor(R - 1, 10), kGlowBottomRight);
        QCOMPARE(img.pixelColor(1, 1), kHighlight);  // corner pixels drawn over the glow

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QVERIFY(!button->m_bHover);
        // Row 2 belongs to the glow while the button is hot, so the background colour here shows
        // that the glow is gone.
        QCOMPARE(Grab().pixelColor(10, 2), kLight);
    }

    void pressed() {
        // Measured before the press, because the caption's row depends on the font; only the shift
        // by one row is fixed.
        const int idleTop = CaptionTop(Grab());
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(button->isDown());
        // The grab has to come between press and release, as the face fill is there only while the
        // button is down.
        const QImage img = Grab();
        QCOMPARE(img.pixelColor(3, 3), kFace);       // m_clrFace fill
        QCOMPARE(img.pixelColor(10, B - 1), kFace);  // normal frame, no glow
        QCOMPARE(img.pixelColor(10, 1), kFace);
        QCOMPARE(CaptionTop(img), idleTop + 1);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!button->m_bHover);  // idle look until the pointer moves
        QCOMPARE(Grab().pixelColor(3, 3), kLight);
    }

    void disabled() {
        button->setEnabled(false);
        const QImage img = Grab();
        QCOMPARE(img.pixelColor(10, 0), kDark);  // shadow outline only
        QCOMPARE(img.pixelColor(0, 10), kDark);
        QCOMPARE(img.pixelColor(10, B - 1), kLight);  // no face lines
        QVERIFY(img.pixelColor(1, 0) != kTint);       // no corner pixels
        int grey = 0;
        int black = 0;
        // Stays inside the outline, whose Dark pixels would otherwise make grey positive without a
        // caption. Dark has a qGray of 160, below 230 but not below 150, so it counts as grey and
        // not as black.
        for (int y = 2; y < B - 1; ++y) {
            for (int x = 2; x < R - 1; ++x) {
                grey += qGray(img.pixel(x, y)) < 230;
                black += qGray(img.pixel(x, y)) < 150;
            }
        }
        QVERIFY(grey > 0);  // embossed caption: Light and Dark, nothing darker than Dark
        QCOMPARE(black, 0);
    }

    void focused() {
        button->show();
        QApplication::setActiveWindow(button);
        // A widget has keyboard focus only in the active window, so hasFocus would be false
        // without this wait.
        QVERIFY(QTest::qWaitForWindowActive(button));
        button->setFocus();
        QVERIFY(button->hasFocus());
        const QImage img = Grab();
        QCOMPARE(img.pixelColor(10, 1), kTint);
        // Row 20 is kFaceTint on an idle button; with focus it takes the highlight tint.
        QCOMPARE(img.pixelColor(10, B - 2), kTint);
    }

    void systemColourChangeTintsTheFace() {
        QCOMPARE(button->m_clrFace, kFace);
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, QColor(212, 208, 200));
        // setPalette delivers the change event before it returns, so m_clrFace can be checked
        // right away.
        button->setPalette(pal);
        // m_clrFace does not hold the raw palette colour but its FaceTint, the same pair as in the
        // "face tint, classic" row. The press below shows that the fill is painted with it.
        QCOMPARE(button->m_clrFace, QColor(220, 217, 211));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(Grab().pixelColor(3, 3), QColor(220, 217, 211));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    }

    void clickReachesTheOwner() {
        int clicks = 0;
        connect(button, &QAbstractButton::clicked, this, [&] { ++clicks; });
        // (0, 0) is the corner pixel that the frame leaves open; a click there still counts.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(0, 0));
        QCOMPARE(clicks, 1);
        button->SetToolTipText(QStringLiteral("a"));
        button->SetToolTipText(QStringLiteral("b"));
        QCOMPARE(button->toolTip(), QStringLiteral("b"));
    }
};

// Runs the private slots as tests. The .moc include has to follow the class, because a Q_OBJECT
// class defined in a .cpp needs its generated code compiled where the full definition is visible.
QTEST_MAIN(GuiButtonTest)
#include "GuiButtonTest.moc"
