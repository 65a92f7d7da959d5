// A status bar of fixed-width panes along the bottom of its parent, across its whole width.
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;

namespace dialogkit {

class StatusBar : public QWidget {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent);

    // Replaces the panes by one pane per text, each showing its text.
    void SetIndicators(const QStringList& initialTexts);
    int PaneCount() const { return static_cast<int>(m_panes.size()); }

    // The pane width (pixels) that shows `text` whole: its advance in the bar's font, the
    // pane's frame and indent.
    int WidthToFit(const QString& text) const;

    // Pane width in pixels. Out-of-range panes are ignored.
    void SetPaneWidth(int pane, int width);
    int PaneWidth(int pane) const;

    // Writes a pane's text and repaints it at once, or with the window's next paint when
    // `repaintNow` is false (a pane rewritten many times a second should not paint the window
    // each time). Out-of-range panes are ignored.
    void SetPaneText(int pane, const QString& text, bool repaintNow = true);
    QString PaneText(int pane) const;

    // Puts the bar along the bottom edge of its parent, across its width, at its own height.
    void RepositionAtBottom();

  private:
    void LayOutPanes();
    std::vector<QLabel*> m_panes;
};

}  // namespace dialogkit
