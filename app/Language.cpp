// The window's language: Qt's translators, and the texts shown again after a switch.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "app/WindowMenus.h"
#include "keeping/DataKeeper.h"
#include "profileui/ProfileWindows.h"
#include "reading/ReadingStrip.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"

namespace vantori_app {

namespace {
// Names of the dynamic properties in which SetCaption and SetTip leave the untranslated text on
// the widget, for Retranslate to find.
const char* const kCaptionSource = "vantori.caption";
const char* const kTipSource = "vantori.tip";
const QString kLanguageKey = QStringLiteral("language");

// Built at the first call and the same object ever after: removeTranslator() must get the very
// pointer that was installed.
QTranslator& WindowTranslator() {
    static QTranslator translator;
    return translator;
}
QTranslator& QtTranslator() {
    static QTranslator translator;
    return translator;
}
}  // namespace

QString LanguageCode(vantori::Language language) {
    return language == vantori::Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

// Exact match only. An empty or unknown code gives nullopt, so the caller picks the fallback;
// StoredLanguage falls back to Chinese.
std::optional<vantori::Language> LanguageFromCode(const QString& code) {
    if (code == QLatin1String("en")) {
        return vantori::Language::English;
    }
    if (code == QLatin1String("zh")) {
        return vantori::Language::Chinese;
    }
    return std::nullopt;
}

// A default-built QSettings finds its store by the application's organization and name, so these
// must be set before this is called.
vantori::Language StoredLanguage() {
    return LanguageFromCode(QSettings().value(kLanguageKey).toString())
        .value_or(vantori::Language::Chinese);
}

void StoreLanguage(vantori::Language language) {
    QSettings().setValue(kLanguageKey, LanguageCode(language));
}

// Both translators come out first, so no text of the previous language survives a switch. This
// changes only what later tr() calls return; texts already on screen need Retranslate.
void InstallLanguage(vantori::Language language) {
    QCoreApplication::removeTranslator(&WindowTranslator());
    QCoreApplication::removeTranslator(&QtTranslator());
    if (language == vantori::Language::English) {
        // The window's texts are Chinese in the source; English comes from the built-in
        // translation, and Qt's own texts (OK, Cancel) are English without one.
        if (WindowTranslator().load(QStringLiteral(":/vantori/i18n/vantori_en.qm"))) {
            QCoreApplication::installTranslator(&WindowTranslator());
        }
        return;
    }
    // If Qt's file is not found, Qt's own texts stay English while the window's are still Chinese.
    if (QtTranslator().load(QStringLiteral("qtbase_zh_CN"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&QtTranslator());
    }
}

// Shows the translated text and keeps the source on the widget, so that the call can be repeated
// after a switch. A null widget is skipped; one that is no group box, button or label gets the
// property but shows nothing.
void CVantoriDlg::SetCaption(QWidget* w, const char* source) {
    if (!w) {
        return;
    }
    w->setProperty(kCaptionSource, QByteArray(source));
    const QString text = tr(source);
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    }
}

// Unlike SetCaption this needs a real widget. The three control classes take tips through methods
// of their own; other widgets use Qt's tooltip.
void CVantoriDlg::SetTip(QWidget* w, const char* source) {
    w->setProperty(kTipSource, QByteArray(source));
    const QString text = tr(source);
    if (auto* button = qobject_cast<controls::CGuiButton*>(w)) {
        button->SetToolTipText(text);
    } else if (auto* edit = qobject_cast<controls::CGuiEdit*>(w)) {
        edit->SetToolTip(text);
    } else if (auto* view = qobject_cast<controls::CGuiReceiveView*>(w)) {
        view->SetToolTip(text);
    } else {
        w->setToolTip(text);
    }
}

// InstallLanguage has to come before Retranslate, whose tr() calls look in the installed
// translator. setChecked() does not emit triggered(), so ticking the menu entry is not taken for a
// user's choice.
void CVantoriDlg::SetLanguage(vantori::Language language) {
    m_language = language;
    m_menus->LanguageAction(language)->setChecked(true);
    InstallLanguage(language);
    m_side->SetLanguage(language);
    if (IsCreated()) {
        Retranslate();
    }
}

// Parts that build their own texts are asked to show them again; the loop covers the widgets, at
// any depth, that were given a text through SetCaption or SetTip.
void CVantoriDlg::Retranslate() {
    m_keeper->ShowCaptureInTitle();  // the caption, and a capture's file and size while one runs
    m_menus->Retranslate();
    ShowPortTips();
    m_keeper->Retranslate();
    m_replies->Retranslate();
    m_reading->Retranslate();
    for (QWidget* w : findChildren<QWidget*>()) {
        // The property holds a copy of the literal; tr() looks the text up by its bytes.
        const QByteArray caption = w->property(kCaptionSource).toByteArray();
        // Empty on widgets that never went through SetCaption. The local copy keeps the bytes
        // alive while SetCaption rewrites the property they came from.
        if (!caption.isEmpty()) {
            SetCaption(w, caption.constData());
        }
        const QByteArray tip = w->property(kTipSource).toByteArray();
        if (!tip.isEmpty()) {
            SetTip(w, tip.constData());
        }
    }
    NameDataBoxes();
    ShowAddressHints();
    m_side->Retranslate();
    m_profiles->Retranslate();
}

}  // namespace vantori_app
