// One cell of the program's CSV output (the reading log, the cli's rows): as it is, or quoted
// with its quotes doubled when it holds a comma, a quote or a line end, so that no text of a
// name, a port or a unit can split a row or move a column.
#pragma once

#include <string>

namespace vantori {

inline std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace vantori
