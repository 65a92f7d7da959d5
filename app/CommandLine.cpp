/*
 * Turns an argument list into a CommandLine value, and neither prints nor exits itself: the exit
 * code and the text for the user travel in the result. ArgumentsOf makes the list from argc and
 * argv, and ParseCommandLine runs it through a parser that lives for that one call. Help and
 * version answer at once. After them the values are checked in turn, and the first wrong one ends
 * the parse through Refused.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "app/ScreenshotTour.h"
#include "protocol/NetPortName.h"
#include "version/Version.h"

namespace vantori_app {

namespace {

constexpr int kExitUsage = 2;
const QString kProgram = QStringLiteral("vantori");

// The name is written without its dash. takesValue decides whether the parser consumes the next
// word: with false for "platform", the "offscreen" of "-platform offscreen" would be left over as
// a positional argument and refused.
struct QtOption {
    const char* name;
    bool takesValue;
};
// QGuiApplication and QApplication read these themselves; refusing them here would take away
// what every Qt program offers (-platform offscreen, -style fusion, ...).
constexpr QtOption kQtOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},       {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"reverse", false},           {"session", true},
    {"display", true},      {"geometry", true},           {"style", true},
    {"stylesheet", true},   {"widgetcount", false},
};

// Both texts go in through one arg() call, so a percent sequence the user typed inside why is not
// expanded in turn. The reason lands on the first line after "vantori: ", the hint to --help on
// the second.
CommandLine Refused(const QString& why) {
    CommandLine result;
    result.exitCode = kExitUsage;
    result.err = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(kProgram, why);
    return result;
}

}  // namespace

// args must begin with the program name, which the parser skips. An unknown option is refused even
// beside --help; help wins over version, and both win over a stray argument or a bad value, so
// "--help extra" still shows the help.
CommandLine ParseCommandLine(const QStringList& args) {
    QCommandLineParser parser;
    // Qt's own options are written with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Serial terminal and command panel for digital panel meters (VARNO and MODBUS-RTU)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Adds DEVICE to the port list and selects it (for a device the system "
                       "does not list, such as a pseudo-terminal, or a serial device server: "
                       "tcp://HOST:PORT raw, rfc2217://HOST:PORT with line settings)."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Saves a picture of the window at start to FILE and exits."),
        QStringLiteral("FILE"));
    const QCommandLineOption scene(
        QStringLiteral("screenshot-window"),
        QStringLiteral("With --screenshot: plays the scene NAME on --port's device first and "
                       "saves its window: %1.")
            .arg(ScreenshotTour::Scenes().join(QStringLiteral(", "))),
        QStringLiteral("NAME"));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("Shows the window in LANG: zh (Chinese, the default) or en (English)."),
        QStringLiteral("LANG"));
    parser.addOptions({help, version, port, screenshot, scene, lang});
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name), QString());
        if (qt.takesValue)
            option.setValueName(QStringLiteral("VALUE"));
        // Hidden options are accepted by the parser but stay out of the help text.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse() only reports a failure, where process() would print the message and end the program
    // itself.
    if (!parser.parse(args))
        return Refused(parser.errorText());

    CommandLine result;
    if (parser.isSet(help)) {
        // Without an application object the parser cannot name the program itself.
        QString text = parser.helpText();
        // The position of the newline is also the length of the first line, so just that line is
        // replaced and the newline stays.
        text.replace(0, text.indexOf(u'\n'), QStringLiteral("Usage: %1 [options]").arg(kProgram));
        result.exitCode = 0;
        result.out = text;
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        result.out =
            QStringLiteral("%1 %2\n").arg(kProgram, QString::fromUtf8(vantori::VersionText()));
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return Refused(
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // parse() has already refused the option with nothing after it; this catches an empty value,
    // as in "--screenshot=".
    if (parser.isSet(screenshot) && parser.value(screenshot).isEmpty())
        return Refused(QStringLiteral("--screenshot needs a file name."));
    if (parser.isSet(scene)) {
        if (!parser.isSet(screenshot))
            return Refused(QStringLiteral("--screenshot-window needs --screenshot FILE."));
        // Scenes() also fills the help text, so the names offered and the names accepted cannot
        // drift apart.
        if (!ScreenshotTour::Scenes().contains(parser.value(scene)))
            return Refused(
                QStringLiteral("--screenshot-window takes %1, not '%2'.")
                    .arg(ScreenshotTour::Scenes().join(QStringLiteral(", ")), parser.value(scene)));
        result.screenshotScene = parser.value(scene);
    }
    if (parser.isSet(lang)) {
        const QString code = parser.value(lang);
        // The match is exact: "EN" is refused. Without --lang the result keeps its default
        // language.
        if (code == QLatin1String("en")) {
            result.language = vantori::Language::English;
        } else if (code == QLatin1String("zh")) {
            result.language = vantori::Language::Chinese;
        } else {
            return Refused(QStringLiteral("--lang takes zh or en, not '%1'.").arg(code));
        }
    }
    // value() gives the last one when the option is repeated, and an empty string when it is
    // missing.
    result.port = parser.value(port);
    // A network name that cannot be right is said now, not at the first click on connect.
    if (const std::string name = result.port.toStdString(); vantori::IsNetPortName(name)) {
        if (const auto parsed = vantori::ParseNetPortName(name); !parsed.Ok())
            return Refused(QStringLiteral("--port %1: %2.")
                               .arg(result.port, QString::fromStdString(parsed.error)));
    }
    result.screenshot = parser.value(screenshot);
    return result;
}

QStringList ArgumentsOf(int argc, const char* const* argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

}  // namespace vantori_app
