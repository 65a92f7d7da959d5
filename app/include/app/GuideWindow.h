// 帮助 → 用户手册: the user guide (Markdown, pictures beside it) in a window of its own, in the
// window's language.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextBrowser>

#include "protocol/TransactionTracker.h"

namespace vantori_app {

// The folders the guide is looked for in, in order: the package's data folder beside the
// program (`../share/vantori`), then the source tree's docs/ when the program runs from a
// build tree.
QStringList GuideFolders();
// The guide's file name in `language` (guide.zh.md, guide.en.md).
QString GuideFileName(vantori::Language language);
// The guide in `language` from the first of `folders` that holds it; empty when none does.
QString FindGuide(const QStringList& folders, vantori::Language language);

class GuideWindow : public QTextBrowser {
    Q_OBJECT
  public:
    // A window of its own, owned by `owner`, closed with it; empty until ShowGuide.
    explicit GuideWindow(QWidget* owner);
    // Loads the guide in `language` from the first of `folders` that holds it and shows the
    // window. When none does, says where it looked in a message box over `owner` and returns
    // false.
    bool ShowGuide(vantori::Language language, const QStringList& folders = GuideFolders());
    // The file shown; empty before the first guide was found.
    QString File() const { return m_file; }

  private:
    QString m_file;
};

}  // namespace vantori_app
