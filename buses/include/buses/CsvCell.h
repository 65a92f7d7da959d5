// One cell of the program's CSV output (the reading log, the cli's rows, the window's
// exports), after RFC 4180: as it is, or quoted with its quotes doubled when it holds a comma,
// a quote, a CR or an LF, so that no text of a name, a port or a unit can split a row or move
// a column. The one quoter of every CSV writer.
#pragma once

#include <string>
#include <string_view>

namespace vantori {

namespace csv_detail {
// `before` and `text` in quotes, the quotes of `text` doubled.
inline std::string Quoted(std::string_view text, std::string_view before = {}) {
    std::string quoted = "\"" + std::string(before);
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
}  // namespace csv_detail

// `text` as one cell: quoted only when it must be. For numbers and machine keys.
inline std::string CsvCell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    return csv_detail::Quoted(text);
}

// A text field (a name, a port, a unit, a reply's fields) in a file a spreadsheet opens: as
// CsvCell, but one that begins with '=', '+', '-' or '@' gets an apostrophe before it, inside
// quotes, so that it is never read as a formula. Never for numbers: "-5" would become text.
inline std::string CsvTextCell(std::string_view text) {
    if (text.empty() || std::string_view("=+-@").find(text.front()) == std::string_view::npos)
        return CsvCell(text);
    return csv_detail::Quoted(text, "'");
}

}  // namespace vantori
