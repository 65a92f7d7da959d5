// The receive view as a widget: scrolling, selection and copy, painting, disabled state.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "receiveview/ReceiveView.h"

using receiveview::CReceiveView;

namespace {

// A line goes in as 11 characters but is stored as 10, since "\r\n" becomes one "\n"; the sums
// below count on this. From 10000 on the number takes five digits and the line is one longer. The
// last break also opens an empty row, so 100 lines make 101 rows.
QString numberedLines(int from, int count) {
    QString out;
    for (int i = from; i < from + count; ++i) {
        out += QString::asprintf("line %04d\r\n", i);
    }
    return out;
}

// The line at the top of the view, for text whose every line fits in one row.
QString lineAtTop(const CReceiveView& view) {
    // The same index as start and end picks a single line. topRow() can serve as a line number
    // because rows and lines both count from the oldest text kept, and no line wraps.
    return view.text().section(u'\n', static_cast<int>(view.topRow()),
                               static_cast<int>(view.topRow()));
}

// Lightness of the darkest pixel in the band of rows [top, bottom) of `image`.
int darkest(const QImage& image, int top, int bottom) {
    // Starting at 255 means a band that is all white, or lies wholly outside the image, gives 255.
    int result = 255;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            result = std::min(result, QColor(image.pixel(x, y)).lightness());
        }
    }
    return result;
}

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, so
// each test has its own view and none depends on what another left behind.
class ReceiveViewTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void wrapsAtViewportWidth();
    void followsWhileAtBottom();
    void staysWhenScrolledUp();
    void keepsTopTextWhileFrontIsTrimmed();
    void boundKeepsTailIntact();
    void dragSelectsAndCtrlCCopies();
    void shiftClickExtendsAndDoubleClickSelectsWord();
    void selectAllAndContextMenu();
    void selectionFollowsTrimming();
    void clearEmptiesEverything();
    void paintsTextOnlyWhereLinesAre();
    void paintsAsciiAsDrawnTextOnTheGrid();
    void barRepaintsOnlyWhenItsHandleMoves();
    void appendPaintsOnlyNewRowsYetShowsAll();
    void barDrawnInBandsLooksWhole();
    void disabledIsGreyAndIgnoresMouse();
    void accessibleAsReadOnlyText();

  private:
    QPoint pointAt(int row, double column) const;

    std::unique_ptr<CReceiveView> m_view;
};

// The window must really be on screen, as the tests read its viewport size, its scroll bar and its
// painted pixels. If the check here fails, Qt Test does not run the test that was to follow.
void ReceiveViewTest::init() {
    m_view = std::make_unique<CReceiveView>();
    m_view->resize(400, 220);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void ReceiveViewTest::cleanup() {
    m_view.reset();
}

// A point in viewport coordinates, halfway down a row counted from the top of the viewport, not of
// the text. A fraction picks a place within a character: with an advance of 8 and a line height of
// 16, row 1 and column 6.2 give x = 2 + 49.6, cut to 51, and y = 24. The 2 is the left margin in
// pixels.
QPoint ReceiveViewTest::pointAt(int row, double column) const {
    const QFontMetricsF metrics(m_view->font());
    const double advance = metrics.horizontalAdvance(QLatin1Char('0'));
    const int lineHeight = static_cast<int>(std::ceil(metrics.height()));
    return QPoint(static_cast<int>(2 + column * advance), row * lineHeight + lineHeight / 2);
}

void ReceiveViewTest::wrapsAtViewportWidth() {
    const double advance = QFontMetricsF(m_view->font()).horizontalAdvance(QLatin1Char('0'));
    // The 4 is a margin of 2 pixels on both sides. The cast drops a column that fits only in part.
    const int columns = static_cast<int>((m_view->viewport()->width() - 4) / advance);
    QCOMPARE(m_view->columns(), columns);
    // With 48 columns, 145 x's take rows of 48, 48, 48 and 1, and 24 wide characters of two
    // columns fill one more: five rows.
    m_view->appendText(QString(columns * 3 + 1, u'x') + "\n" + QString(columns / 2, QChar(0x6E29)));
    QCOMPARE(m_view->rowCount(), 5);  // 3 full rows + 1 char, then a row of wide characters
    // About twice the columns: 145 x's now take two rows and the wide characters still one.
    m_view->resize(m_view->width() + static_cast<int>(advance * columns), m_view->height());
    QVERIFY(m_view->columns() > columns);
    QCOMPARE(m_view->rowCount(), 3);
}

void ReceiveViewTest::followsWhileAtBottom() {
    QScrollBar* bar = m_view->verticalScrollBar();
    // Many small appends, so the view has to follow again after each of them, not just jump once.
    for (int i = 0; i < 50; ++i) {
        m_view->appendText(numberedLines(i * 4, 4));
    }
    QVERIFY(bar->maximum() > 0);
    QVERIFY(m_view->isAtBottom());
    QCOMPARE(bar->value(), bar->maximum());
    // The bar counts in rows: the top row plus one page ends exactly at the last row.
    QCOMPARE(m_view->topRow() + bar->pageStep(), m_view->rowCount());
}

void ReceiveViewTest::staysWhenScrolledUp() {
    m_view->appendText(numberedLines(0, 100));
    // Row 10 is far above the bottom, so the next append must lengthen the bar's range without
    // moving the view.
    m_view->verticalScrollBar()->setValue(10);
    QVERIFY(!m_view->isAtBottom());
    m_view->appendText(numberedLines(100, 100));
    QCOMPARE(m_view->topRow(), 10);
    QCOMPARE(lineAtTop(*m_view), "line 0010");
    // Back at the bottom the view follows again.
    QTest::keyClick(m_view.get(), Qt::Key_End, Qt::ControlModifier);
    m_view->appendText(numberedLines(200, 10));
    QVERIFY(m_view->isAtBottom());
}

void ReceiveViewTest::keepsTopTextWhileFrontIsTrimmed() {
    m_view->setMaxChars(1000);  // 100 lines of "line nnnn\n"
    m_view->appendText(numberedLines(0, 100));
    m_view->verticalScrollBar()->setValue(60);
    const QString top = lineAtTop(*m_view);
    // Thirty more lines push at least thirty out at the front, so the same text now has a lower
    // row number. That is why the text is compared and not the row.
    m_view->appendText(numberedLines(100, 30));
    QVERIFY(m_view->topRow() < 60);
    QCOMPARE(lineAtTop(*m_view), top);
    // Once the text at the top is trimmed away, the view shows the oldest text kept.
    m_view->appendText(numberedLines(130, 60));
    QCOMPARE(m_view->topRow(), 0);
    QVERIFY(!m_view->isAtBottom());
}

void ReceiveViewTest::boundKeepsTailIntact() {
    m_view->setMaxChars(4096);
    QString all;
    for (int i = 0; all.size() < 3 * 4096; ++i) {
        // Each chunk is 150 characters without a line break, so the text is one endless line and
        // can be trimmed only inside it.
        const QString chunk = QString::asprintf("%02X ", i & 0xFF).repeated(50);
        all += chunk;
        m_view->appendText(chunk);
        QVERIFY(m_view->length() <= 4096);
    }
    // Trimming may cut below the bound, but by less than two rows of text.
    QVERIFY(m_view->length() > 4096 - 2 * m_view->columns());
    // Being a tail of everything sent shows that nothing was lost, doubled or reordered behind the
    // cut.
    QVERIFY(all.endsWith(m_view->text()));
    QVERIFY(m_view->isAtBottom());
}

void ReceiveViewTest::dragSelectsAndCtrlCCopies() {
    m_view->appendText("hello world\r\nsecond line\r\n");
    QWidget* viewport = m_view->viewport();
    // Column 6.2 is nearest to the boundary at 6, which is before "world" in the first row and
    // after "second" in the next. The fraction keeps the point clear of the boundary itself.
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(0, 6.2));
    QTest::mouseMove(viewport, pointAt(1, 6.2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(1, 6.2));
    QCOMPARE(m_view->selectedText(), "world\nsecond");
    // Emptied first, so text left from an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    QTest::keyClick(m_view.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "world\nsecond");
    // The selection survives later appends.
    m_view->appendText("third line");
    QCOMPARE(m_view->selectedText(), "world\nsecond");
}

void ReceiveViewTest::shiftClickExtendsAndDoubleClickSelectsWord() {
    m_view->appendText("41 42 43 44\n温度 25.3");
    QWidget* viewport = m_view->viewport();
    // The plain click sets the fixed end at column 3, before "42"; the shifted click at 8.4 goes
    // to column 8, after "43", and moves only the other end.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointAt(0, 3.2));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(0, 8.4));
    QCOMPARE(m_view->selectedText(), "42 43");
    // Column 10.5 is inside the last character of the line, so the word must be found even next to
    // the line's end.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(0, 10.5));
    QCOMPARE(m_view->selectedText(), "44");
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(1, 1.5));  // on 温, 2 columns
    QCOMPARE(m_view->selectedText(), "温度");
}

void ReceiveViewTest::selectAllAndContextMenu() {
    m_view->appendText("a\r\nb\rc");
    // The test owns the menu it gets, hence the unique_ptr. Actions are taken by position: copy
    // first, select all second.
    std::unique_ptr<QMenu> menu(m_view->createContextMenu());
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), "复制");
    QCOMPARE(actions[1]->text(), "全选");
    QVERIFY(!actions[0]->isEnabled());  // nothing selected yet
    actions[1]->trigger();
    QCOMPARE(m_view->selectedText(), "a\nb\nc");

    // A new menu, made now that there is a selection, must offer copying.
    menu.reset(m_view->createContextMenu());
    QVERIFY(menu->actions()[0]->isEnabled());
    QApplication::clipboard()->clear();
    menu->actions()[0]->trigger();
    QCOMPARE(QApplication::clipboard()->text(), "a\nb\nc");

    // Drops the selection made through the menu, so Ctrl+A has to make its own.
    m_view->setSelection(0, 0);
    QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_view->selectionEnd() - m_view->selectionStart(), m_view->length());
}

void ReceiveViewTest::selectionFollowsTrimming() {
    m_view->setMaxChars(100);
    m_view->appendText(numberedLines(0, 10));  // exactly 100 characters
    m_view->setSelection(15, 35);              // "0001\nline 0002\nline "
    const QString selected = m_view->selectedText();
    // Positions count from the oldest character kept, so dropping 10 characters moves the
    // selection from 15..35 to 5..25 over the same text.
    m_view->appendText(numberedLines(10, 1));  // trims "line 0000\n"
    QCOMPARE(m_view->selectedText(), selected);
    QCOMPARE(m_view->selectionStart(), 5);
    // Twenty more characters go: the start would be 5 - 20 and is held at 0, and the end becomes
    // 25 - 20 = 5.
    m_view->appendText(numberedLines(11, 2));  // trims the selection's start
    QCOMPARE(m_view->selectionStart(), 0);
    QCOMPARE(m_view->selectedText(), "line ");
    m_view->appendText(numberedLines(13, 5));  // trims all of it
    QCOMPARE(m_view->selectedText(), "");
}

void ReceiveViewTest::clearEmptiesEverything() {
    m_view->appendText(numberedLines(0, 100));
    // Selected first, so a selection that outlived the text would show below.
    m_view->selectAll();
    m_view->clear();
    QCOMPARE(m_view->text(), "");
    QCOMPARE(m_view->length(), 0);
    // Empty text still counts as one line and one row.
    QCOMPARE(m_view->lineCount(), 1);
    QCOMPARE(m_view->rowCount(), 1);
    QCOMPARE(m_view->selectedText(), "");
    QCOMPARE(m_view->verticalScrollBar()->maximum(), 0);
    m_view->appendText("x");
    QCOMPARE(m_view->text(), "x");
}

void ReceiveViewTest::paintsTextOnlyWhereLinesAre() {
    // Characters with much ink, so that some pixel in each row is dark even with smoothed edges.
    m_view->appendText("8888 WWWW\r\n#### MMMM");
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(m_view->font()).height()));
    const QImage image = m_view->viewport()->grab().toImage();
    QVERIFY(darkest(image, 0, lineHeight) < 100);
    QVERIFY(darkest(image, lineHeight, 2 * lineHeight) < 100);
    // Pure white below the second row: no stray text or other mark may be painted there.
    QCOMPARE(darkest(image, 2 * lineHeight + 1, image.height()), 255);
}

void ReceiveViewTest::paintsAsciiAsDrawnTextOnTheGrid() {
    // Printable ASCII is drawn from the font's glyphs without shaping; what the eye sees must
    // be what drawing each character at its column shows.
    QString row;
    // The space becomes an underscore so that its cell has something to compare, and the row stops
    // at columns() so that it does not wrap.
    for (char16_t c = 0x20; c <= 0x7E && row.size() < m_view->columns(); ++c)
        row.append(QChar(c == 0x20 ? u'_' : c));
    m_view->appendText(row);
    const QImage shown = m_view->viewport()->grab().toImage();

    // Size, format and pixel ratio are taken from the grabbed image, so the comparison comes down
    // to the pixels.
    QImage expected(shown.size(), shown.format());
    expected.setDevicePixelRatio(shown.devicePixelRatio());
    expected.fill(m_view->palette().color(QPalette::Active, QPalette::Base));
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&expected);
        painter.setFont(m_view->font());
        painter.setPen(m_view->palette().color(QPalette::Active, QPalette::Text));
        const QFontMetricsF metrics(m_view->font());
        const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
        const int baseline = static_cast<int>(std::round(metrics.ascent()));
        // Drawing one character at a time puts each at 2 + i * advance, so kerning or rounding
        // cannot build up along the row.
        for (qsizetype i = 0; i < row.size(); ++i)
            painter.drawText(QPointF(2 + static_cast<qreal>(i) * advance, baseline), row.mid(i, 1));
    }
    QCOMPARE(shown, expected);
}

void ReceiveViewTest::barRepaintsOnlyWhenItsHandleMoves() {
    // The filter returns false so the paint still reaches the widget; it counts without changing
    // what happens.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    // So many rows that the handle is as small as it gets and sits at the bottom: a stream
    // that appends a few rows a frame leaves it where it is.
    m_view->appendText(numberedLines(0, 20000));
    // Lets the paints caused by the big append finish before counting starts.
    QTest::qWait(60);
    PaintCounter bar;
    PaintCounter text;
    m_view->verticalScrollBar()->installEventFilter(&bar);
    m_view->viewport()->installEventFilter(&text);
    for (int i = 0; i < 5; ++i) {
        m_view->appendText(numberedLines(20000 + i, 1));
        QTest::qWait(50);
    }
    // Each append has time for a paint of its own, but three of five are enough, as paints may be
    // merged on a slow machine.
    QVERIFY(text.paints >= 3);
    QCOMPARE(bar.paints, 0);
    QVERIFY(m_view->isAtBottom());
    // Scrolled to the top, the handle moves and the bar shows it.
    m_view->verticalScrollBar()->setValue(0);
    // The repaint arrives through the event loop, so the check is retried until it does.
    QTRY_VERIFY(bar.paints > 0);
}

// The pixels the window shows (its backing store) must match a fresh drawing of the view after
// every change, while a line appended at the bottom of a full box paints only the bottom rows.
void ReceiveViewTest::appendPaintsOnlyNewRowsYetShowsAll() {
    struct PaintArea : QObject {
        int rowsPainted = 0;  // pixel rows of the last paint's bounding rectangle
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                ++paints;
                rowsPainted = static_cast<QPaintEvent*>(event)->rect().height();
            }
            return false;
        }
    };
    QWidget* viewport = m_view->viewport();
    // Reads the viewport's part of the window as it stands, without asking for a paint. Both
    // images are converted to RGB32 so that a difference in format does not count as one in
    // pixels.
    auto shown = [&] {
        const QPoint at = viewport->mapTo(m_view.get(), QPoint(0, 0));
        return m_view->screen()
            ->grabWindow(m_view->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // grab() makes the viewport draw itself in full, which also sends a paint event through the
    // filter.
    auto fresh = [&] { return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // More lines than the box holds, so each later append at the bottom has to scroll what is
    // already shown.
    m_view->appendText(numberedLines(0, 40));
    QTest::qWait(60);
    QCOMPARE(shown(), fresh());
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(m_view->font()).height()));
    PaintArea area;
    viewport->installEventFilter(&area);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool bottomOnly;     // the paint may cover the new rows only
        bool paints = true;  // false: nothing in view changes
    };
    QScrollBar* bar = m_view->verticalScrollBar();
    // The steps run in this order on one view, each from the state the last one left: the line
    // appended out of sight needs the scroll up before it, and the selection needs the return to
    // the bottom.
    const std::vector<Step> steps = {
        {"a whole line", [&] { m_view->appendText(numberedLines(40, 1)); }, true},
        {"half a line", [&] { m_view->appendText("half "); }, true},
        {"its rest", [&] { m_view->appendText("and the rest\r\n"); }, true},
        {"three lines", [&] { m_view->appendText(numberedLines(41, 3)); }, true},
        {"scrolled up by the user", [&] { bar->setValue(bar->value() - 3); }, false},
        {"a line while scrolled up", [&] { m_view->appendText(numberedLines(44, 1)); }, false,
         false},
        {"back at the bottom", [&] { bar->setValue(bar->maximum()); }, false},
        {"a selection", [&] { m_view->setSelection(5, 300); }, false},
        {"a line with the selection", [&] { m_view->appendText(numberedLines(45, 1)); }, true},
        {"far up", [&] { bar->setValue(0); }, false},
    };
    for (const Step& step : steps) {
        const int before = area.paints;
        step.change();
        // A step is over when a new paint has come and no frame is waiting. A step that changes
        // nothing in view waits just for the frame, since no paint need come.
        QTRY_VERIFY2((area.paints > before || !step.paints) && !m_view->framePending(), step.what);
        QTest::qWait(50);  // the next change is painted at once, not left to a frame
        const int painted = area.rowsPainted;  // before grab() paints the view once more
        QVERIFY2(shown() == fresh(), step.what);
        // Three lines change four rows: the empty last row is filled, two more follow and a new
        // empty one opens. Five leaves one to spare.
        if (step.bottomOnly)
            QVERIFY2(painted <= 5 * lineHeight, step.what);
    }
}

// The bar is painted in bands of rows; put together they must show what one drawing of the
// whole bar shows, at the top, in the middle and at the bottom of the text.
void ReceiveViewTest::barDrawnInBandsLooksWhole() {
    m_view->resize(400, 500);
    m_view->appendText(numberedLines(0, 300));
    QScrollBar* bar = m_view->verticalScrollBar();
    for (const int value : {0, bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        // The style draws from this option alone, so it must carry the same range, position and
        // steps as the bar, or the handle would have another size or place.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        QImage expected(bar->size(), QImage::Format_ARGB32_Premultiplied);
        // The background is filled first, in case the style leaves some pixels of the bar
        // unpainted.
        expected.fill(bar->palette().color(QPalette::Window));
        QPainter painter(&expected);
        bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
        painter.end();
        QCOMPARE(bar->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }
}

void ReceiveViewTest::disabledIsGreyAndIgnoresMouse() {
    m_view->appendText("8888 WWWW");
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(m_view->font()).height()));
    // Measured before disabling, as fonts differ in how dark they come out; the grey is judged
    // against it.
    const int enabled = darkest(m_view->viewport()->grab().toImage(), 0, lineHeight);
    m_view->setEnabled(false);
    const QImage image = m_view->viewport()->grab().toImage();
    const int disabled = darkest(image, 0, lineHeight);
    QVERIFY2(disabled > enabled + 40, qPrintable(QString("%1 vs %2").arg(disabled).arg(enabled)));
    // Paler, yet still there: 255 would mean the text had vanished.
    QVERIFY(disabled < 255);
    // On an enabled view this double click would select "8888".
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, pointAt(0, 1));
    QCOMPARE(m_view->selectedText(), "");
}

void ReceiveViewTest::accessibleAsReadOnlyText() {
    m_view->setAccessibleName("接收区");
    // Qt owns the interface, so the test must not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_view.get());
    QVERIFY(iface);
    // The role alone says editable; the read-only state checked below is what tells a screen
    // reader that the text cannot be changed.
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), "接收区");
    QVERIFY(iface->state().readOnly);
}

// Creates the QApplication that widgets, the clipboard and key events need, then runs the tests.
QTEST_MAIN(ReceiveViewTest)
#include "ReceiveViewTest.moc"
