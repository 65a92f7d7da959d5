// CVantoriApp: starts the main window modally and ends when it closes.
#pragma once

#include <QString>
#include <optional>

#include "protocol/TransactionTracker.h"

namespace vantori_app {

// The caption of message boxes that have none of their own.
inline constexpr const char* kAppName = "Vantori";

// Installs the translators of `language` for the whole application: the window's English
// translation, or Qt's own Chinese one (standard buttons read 确定 and 取消).
void InstallLanguage(vantori::Language language);
// The language setting's text ("zh", "en") and back; nullopt for any other text.
QString LanguageCode(vantori::Language language);
std::optional<vantori::Language> LanguageFromCode(const QString& code);
// The language chosen in the 语言 menu, remembered in the user's settings; Chinese when none
// was chosen (whatever the locale).
vantori::Language StoredLanguage();
void StoreLanguage(vantori::Language language);

class CVantoriApp {
  public:
    // Process-wide set-up, once a QApplication exists: the application's name, the mapping of
    // the window's Windows font faces to installed ones, and Qt's own Chinese translation
    // (standard buttons read 确定 and 取消). Tests call it too.
    static void SetUpApplication();

    // A device given on the command line (--port): the window lists and selects it.
    void SetCommandLinePort(const QString& device) { m_strPort = device; }
    // --lang: the language for this run; without it the remembered one (Chinese by default).
    void SetCommandLineLanguage(std::optional<vantori::Language> language) {
        m_language = language;
    }

    // Runs the main window modally and returns false once it has closed, so that the
    // process then ends.
    bool InitInstance();

  private:
    QString m_strPort;
    std::optional<vantori::Language> m_language;
};

}  // namespace vantori_app
