// The window's command line, read before any application object exists, so that --help,
// --version and a refused option print and end without touching a display.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "protocol/TransactionTracker.h"

namespace vantori_app {

struct CommandLine {
    // Set when the process ends at once with this code (0 after --help or --version, 2 after
    // a refused command line); `out` and `err` are then what to print on stdout and stderr.
    std::optional<int> exitCode;
    QString out;
    QString err;
    QString port;        // --port DEVICE: listed and selected; empty when not given
    QString screenshot;  // --screenshot FILE: saves a picture of the window and ends
    // --screenshot-window NAME: the scene the picture shows (ScreenshotTour::Scenes); "main"
    // when not given.
    QString screenshotScene = QStringLiteral("main");
    // --lang zh|en: the window's language for this run; nullopt: the remembered one.
    std::optional<vantori::Language> language;
};

// Reads `args` as main() received them, program name first. The window-system options that
// QApplication takes for itself (-platform NAME, -style NAME, ...) are accepted and left to it.
CommandLine ParseCommandLine(const QStringList& args);

// argv as text in the locale's 8-bit encoding; needs no application object.
QStringList ArgumentsOf(int argc, const char* const* argv);

}  // namespace vantori_app
