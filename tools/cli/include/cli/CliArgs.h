// The cli's command line: vantori-cli frame|send|poll|scan with options and a command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/LinePort.h"
#include "protocol/InterfaceMode.h"

namespace vantori::cli {

enum class Action { Frame, Send, Poll, Scan, Help, Version };

// How send and poll print a transaction.
enum class Output { Text, Json, Csv };

struct CliArgs {
    Action action = Action::Help;
    InterfaceMode mode = InterfaceMode::MODE_RS232;
    std::optional<std::string> address;
    std::string port;
    uint32_t baud = 9600;
    Parity parity = Parity::None;
    int timeoutMs = 500;
    int retries = 0;                  // send, poll, scan: sendings again after a silence, 0..10
    Output output = Output::Text;     // send: text or JSON; poll: text, JSON lines or CSV
    int intervalMs = 0;               // poll: from one sending to the next, 10..3600000
    std::optional<int64_t> count;     // poll: how many commands; nullopt: until a signal
    std::string profilePath;          // send, poll, scan: a meter profile file; empty for none
    std::string command;              // frame, send and poll
    std::vector<std::string> values;  // the words after the command
};

struct CliArgsResult {
    CliArgs args;
    std::string error;  // empty when good; else names the argument at fault
};

// The options that open a line, which every action that talks to a meter takes alike.
struct LineOptions {
    std::string& port;
    uint32_t& baud;
    Parity& parity;
    int& timeoutMs;
    int& retries;
};
// Whether `option` is one of --port, --baud, --parity, --timeout, --retries.
bool IsLineOption(const std::string& option);
// Sets the one `option` names from `value`: empty when good, else the message naming it.
std::string ParseLineOption(const std::string& option, const std::string& value, LineOptions into);

// Reads the arguments after the program name.
CliArgsResult ParseCliArgs(const std::vector<std::string>& args);

// The usage text, ending in a newline.
const char* CliUsage();

}  // namespace vantori::cli
