// vantori-cli's exit status. A command's status follows the tracker's verdict on its reply.
#pragma once

#include "protocol/Verdict.h"

namespace vantori::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoValidReply = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPort = 3;  // the port would not open, or failed or went away in use

// kExitOk for a valid reply, kExitNoValidReply for every other verdict.
constexpr int ExitCodeFor(Verdict verdict) {
    return verdict == Verdict::Valid ? kExitOk : kExitNoValidReply;
}

}  // namespace vantori::cli
