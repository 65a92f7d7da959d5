// The port box's list after the system's ports were read again: what stays, what goes and
// what remains selected. Pure (no widgets), so the rules are tested apart from the window.
#pragma once

#include <QString>
#include <QStringList>

#include "serial/SerialLine.h"

namespace vantori_app {

struct PortBoxContent {
    QStringList names;  // the items (a sorted box orders them itself)
    int current = -1;   // the item the box shows; -1 when its text is typed and no item
};

// The items after a refresh: the system's ports as listed (sorted), then `extra` (--port) and
// `selected` (the item chosen before) when the system no longer lists them. `text` is what
// the box shows; `current` is its index among the items, -1 when it is none of them (a typed
// name stays as typed); an empty text takes the first item. Empty strings add no item.
PortBoxContent MergePortList(const QStringList& listed, const QString& extra,
                             const QString& selected, const QString& text);

// A port item's tooltip: its name, then its description, maker and serial number, each on a
// line of its own and only when the device gives it. In the language installed.
QString PortToolTip(const vantori::SerialLine::PortInfo& info);

}  // namespace vantori_app
