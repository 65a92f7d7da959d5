#include "controls/DropDownBox.h"

namespace controls {

void DropDownBox::showPopup() {
    // Every way of opening the list (the arrow, Alt+Down, F4) ends here.
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

}  // namespace controls
