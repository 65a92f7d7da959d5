// A file fault (protocol/FileFault.h) in the window's language: our words for its kind, the
// file's own words and the system's as they are.
#pragma once

#include <QString>

namespace vantori::file_fault {
struct Fault;
}

namespace dialogkit {

// "FILE:LINE: what is wrong" ("FILE: what is wrong" for a fault of the whole file), the table
// at fault named first and the system's or the TOML parser's words last, as the detail.
QString FileFaultText(const vantori::file_fault::Fault& fault);
// The same without "FILE:LINE: " (a fault of no file: a profile as edited).
QString FileFaultWhat(const vantori::file_fault::Fault& fault);

}  // namespace dialogkit
