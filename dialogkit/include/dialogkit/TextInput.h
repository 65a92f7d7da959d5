// Every one-line text the program asks for in a modal box goes through GetText, so that a test
// can answer it without anything being shown (as file dialogs through FileDialog.h).
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace dialogkit {

struct TextInputRequest {
    QString caption;
    QString label;
    QString text;  // what the box holds when it opens
};

// With a hook installed, GetText hands it the request and returns its answer instead of
// showing a box. An empty hook restores real boxes.
using TextInputHook = std::function<std::optional<QString>(const TextInputRequest&)>;
void SetTextInputHook(TextInputHook hook);

// A modal box with `label` and a line holding `text`: what the user typed, or nullopt when
// cancelled.
std::optional<QString> GetText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& text);

}  // namespace dialogkit
