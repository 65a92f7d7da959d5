// Every caption of the window fits its control: its advance, in the font the control draws
// it with, is no wider than the control's text area (for radios after the indicator, for the
// owner-drawn controls inside their margins).
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "controls/GuiButton.h"
#include "controls/GuiCheckBox.h"
#include "controls/PointFont.h"
#include "protocol/TransactionTracker.h"

using vantori_app::CVantoriDlg;
using namespace vantori_app;  // the window's control ids

namespace {

struct Fit {
    QString caption;
    int advance = 0;
    int room = 0;
};

Fit Measure(QWidget* w) {
    Fit fit;
    if (auto* box = qobject_cast<controls::CGuiCheckBox*>(w)) {
        // The box draws its caption in a 9-point face of its own, from 14 pixels in.
        const auto font =
            controls::CreatePointFont(90, QStringLiteral("微软雅黑"), QStringLiteral("宋体"));
        fit.caption = box->text();
        fit.advance = QFontMetrics(font.value_or(box->font())).horizontalAdvance(fit.caption);
        fit.room = box->width() - 14;
    } else if (auto* button = qobject_cast<controls::CGuiButton*>(w)) {
        // Inside the frame: two pixels left, four right.
        fit.caption = button->text();
        fit.advance = QFontMetrics(button->font()).horizontalAdvance(fit.caption);
        fit.room = button->width() - 6;
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        const QRect text =
            radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        fit.caption = radio->text();
        fit.advance = QFontMetrics(radio->font()).horizontalAdvance(fit.caption);
        fit.room = text.width();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        fit.caption = group->title();
        fit.advance = QFontMetrics(group->font()).horizontalAdvance(fit.caption);
        fit.room = group->width() - 16;  // the title's indent and gap on each side
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        fit.caption = label->text();
        fit.advance = QFontMetrics(label->font()).horizontalAdvance(fit.caption);
        fit.room = label->contentsRect().width();
    }
    return fit;
}

}  // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;

  private slots:
    void initTestCase() {
        window_tests::SetUpApplicationForTests();
        window.emplace(window_tests::Port::None);
    }
    void cleanupTestCase() {
        window->dlg->SetLanguage(vantori::Language::Chinese);
        window.reset();
    }

    void captionFits_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("english");
        for (const bool english : {false, true}) {
            const char* language = english ? "en" : "zh";
            for (const auto& entry : vantori_app::kTemplate) {
                if (entry.kind == dialogkit::ControlKind::Icon || entry.caption[0] == '\0')
                    continue;
                QTest::addRow("%s %d %s", language, entry.id, entry.caption) << entry.id << english;
            }
            // Captions set at start.
            for (int id : {IDC_OPEN, IDC_SEND, IDC_GET_INFO, IDC_CLEAR_COUNT, IDC_CHANGE_ADDR})
                QTest::addRow("%s %d", language, id) << id << english;
        }
    }
    void captionFits() {
        QFETCH(int, id);
        QFETCH(bool, english);
        window->dlg->SetLanguage(english ? vantori::Language::English : vantori::Language::Chinese);
        const Fit fit = Measure(window->dlg->GetDlgItem(id));
        QVERIFY2(!fit.caption.isEmpty(), "no caption measured");
        QVERIFY2(fit.advance <= fit.room, qPrintable(QStringLiteral("\"%1\": %2 px in %3 px")
                                                         .arg(fit.caption)
                                                         .arg(fit.advance)
                                                         .arg(fit.room)));
    }

    void missingFaceFallsBackAndTheWindowComesUp() {
        // The button face is mapped to a face that does not exist: the fallback face serves.
        const QString face = QStringLiteral("黑体");
        const QStringList kept = QFont::substitutes(face);
        QFont::removeSubstitutions(face);
        QFont::insertSubstitution(face, QStringLiteral("No Such Face Anywhere"));
        window_tests::WindowFixture second(window_tests::WindowOptions::Bare());
        CVantoriDlg& d = *second.dlg;
        QCOMPARE(d.m_btnOpen.font().family(), QStringLiteral("宋体"));
        QVERIFY(QFontMetrics(d.m_btnOpen.font()).horizontalAdvance(QStringLiteral("连接")) > 0);
        QFont::removeSubstitutions(face);
        QFont::insertSubstitutions(face, kept);
        QVERIFY(second.boxes.empty());
    }
};

QTEST_MAIN(CaptionFitTest)
#include "CaptionFitTest.moc"
