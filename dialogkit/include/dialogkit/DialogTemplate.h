// A dialog template as data: one row per control, in template order, which is the tab order
// and the order that delimits radio groups.
#pragma once

#include <cstdint>

namespace dialogkit {

enum class ControlKind {
    GroupBox,
    Label,
    ClickableLabel,  // a label that reports clicks as a command
    CheckBox,
    PushButton,
    RadioButton,
    ComboBox,
    Icon,  // caption: the icon's resource path
    Edit,
    UpDown,  // attaches to the control just before it
};

// Style bits of the template that the dialog layer acts on.
namespace style {
inline constexpr uint32_t kGroup = 0x00020000;    // starts a group (radio groups)
inline constexpr uint32_t kTabStop = 0x00010000;  // reachable with Tab
inline constexpr uint32_t kVScroll = 0x00200000;  // vertical scroll bar
inline constexpr uint32_t kCenter = 0x0001;       // edit: centred text
inline constexpr uint32_t kMultiLine = 0x0004;    // edit: several lines
inline constexpr uint32_t kNumber = 0x2000;       // edit: digits only
inline constexpr uint32_t kSort = 0x0100;         // combo box: keeps its items sorted
}  // namespace style

struct ControlSpec {
    int id;
    ControlKind kind;
    const char* caption;  // UTF-8; empty for none
    int x, y, cx, cy;     // dialog units; for a combo box cy is the height of the open list
    uint32_t style;
};

}  // namespace dialogkit
