// CGuiEdit: the window's data boxes. A plain text box with a flat two-colour frame (button
// face outside, a lightened highlight line inside), an own tooltip, and the caret put back at
// the start of the text whenever the box gains the focus.
#pragma once

#include <QPlainTextEdit>

class QPainter;

namespace controls {

// The data boxes' flat frame over the two outermost pixels of `box`: button face outside, the
// lightened highlight line inside.
void DrawDataBoxFrame(QPainter& p, const QWidget& box);

class CGuiEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit CGuiEdit(QWidget* parent = nullptr);

    // Makes the box a one-line box: no wrapping, no scroll bars, Return left to the dialog.
    // With `digitsOnly` every typed character that is not a decimal digit is refused.
    void SetSingleLine(bool digitsOnly);
    bool IsSingleLine() const { return m_singleLine; }

    // Sets or replaces the tooltip text, which is also the box's accessible name.
    void SetToolTip(const QString& text);

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    bool m_singleLine = false;
    bool m_digitsOnly = false;
};

}  // namespace controls
