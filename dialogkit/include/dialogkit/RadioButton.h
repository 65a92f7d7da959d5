// A radio button of a template's radio group. The group, not the button, keeps the buttons
// exclusive, so Qt alone would report it as a check box: this one reports itself as a radio
// button, with its checked state, to assistive technology.
#pragma once

#include <QRadioButton>

namespace dialogkit {

class RadioButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit RadioButton(QWidget* parent = nullptr);
};

}  // namespace dialogkit
