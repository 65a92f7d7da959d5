// A meter profile to start from, drafted from a reply the meter gave: one entry per register a
// MODBUS-RTU read returned, or one field per data byte of a VARNO reply, each for the user to
// name, widen and give a meaning.
#pragma once

#include <optional>
#include <string>

#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

// From a valid reply: a read of holding or input registers (03, 04) gives a u16 entry per
// register read, named "register_" and its number in four hexadecimal digits; a VARNO scan
// (FE, F1 and stream frames) or get-information (F4) reply gives a one-byte unsigned field per
// data byte of that reply kind, named "byte_" and its offset. Meanings are Other, the point
// rule None, and `name` the profile's name. Any other transaction: nullopt.
std::optional<MeterProfile> ProfileFromReply(const Transaction& t, std::string name);

}  // namespace vantori
