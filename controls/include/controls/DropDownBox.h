// A drop-down list that says when its list is about to open, so its owner can fill it first.
#pragma once

#include <QComboBox>

namespace controls {

class DropDownBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    // Emits aboutToShowPopup, then opens the list with the items it holds then.
    void showPopup() override;

  signals:
    void aboutToShowPopup();
};

}  // namespace controls
