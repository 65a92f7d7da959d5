// The main window's template: its 71 controls in template order, and the window itself.
#pragma once

#include <QtGlobal>
#include <array>

#include "dialogkit/DialogTemplate.h"

namespace vantori_app {

inline constexpr const char* kWindowCaption =
    QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "VARNO翊澄仪表命令调试助手");
inline constexpr int kWindowCx = 486;  // dialog units
inline constexpr int kWindowCy = 262;

extern const std::array<dialogkit::ControlSpec, 71> kTemplate;

// Items that the template itself puts into the parity list (IDC_PARITY), in order.
extern const std::array<const char*, 3> kParityItems;

// Resource paths of the icons.
inline constexpr const char* kIconApp = ":/vantori/icon128.png";
inline constexpr const char* kIconClosed = ":/vantori/icon129.png";
inline constexpr const char* kIconOpen = ":/vantori/icon130.png";

}  // namespace vantori_app
