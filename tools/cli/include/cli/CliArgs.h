// The cli's command line: vantori-cli frame|send|scan with options and a command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/TermiosPort.h"
#include "protocol/InterfaceMode.h"

namespace vantori::cli {

enum class Action { Frame, Send, Scan, Help };

// How send prints a transaction.
enum class Output { Text, Json };

struct CliArgs {
    Action action = Action::Help;
    InterfaceMode mode = MODE_RS232;
    std::optional<std::string> address;
    std::string port;
    uint32_t baud = 9600;
    Parity parity = Parity::None;
    int timeoutMs = 500;
    int retries = 0;                  // send and scan: sendings again after a silence, 0..10
    Output output = Output::Text;     // send: the text lines, or one JSON object
    std::string command;              // frame and send
    std::vector<std::string> values;  // the words after the command
};

struct CliArgsResult {
    CliArgs args;
    std::string error;  // empty when good; else names the argument at fault
};

// Reads the arguments after the program name.
CliArgsResult ParseCliArgs(const std::vector<std::string>& args);

// The usage text, ending in a newline.
const char* CliUsage();

}  // namespace vantori::cli
