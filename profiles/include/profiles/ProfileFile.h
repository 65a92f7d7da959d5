// Meter profiles as TOML files: read with a message that names the file, the line and the
// field at fault, and written back so that the written text reads as the same profile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/FileFault.h"
#include "protocol/MeterProfile.h"

namespace vantori {

struct ProfileFileResult {
    std::optional<MeterProfile> profile;  // set when the text is a good profile
    // Empty when `profile` is set; else one line, "NAME:LINE: what is wrong" (for a fault of
    // the whole file, "NAME: what is wrong"), naming the field as the file names it.
    std::string error;
    std::optional<file_fault::Fault> fault;  // what `error` says, for a front end's own words
};

// The profile that `text` states. `sourceName` names the text in messages (a file name).
// Refused with a message: TOML syntax, a missing or unknown key, a value of the wrong type,
// an unknown word, a number out of range, and whatever ProfileFault finds (given at the line
// of the field it names).
ProfileFileResult ProfileFromToml(std::string_view text, std::string_view sourceName);

// The profile in the file at `path`. A file that cannot be read gives "PATH: the system's
// reason"; what it holds is judged as ProfileFromToml judges it, named by `path`.
ProfileFileResult ReadProfileFile(const std::string& path);

// `profile` as a profile file: a comment header saying what the keys mean, then every key of
// every field, so that ProfileFromToml reads it back equal. Ends in a newline.
std::string ProfileToToml(const MeterProfile& profile);

}  // namespace vantori
