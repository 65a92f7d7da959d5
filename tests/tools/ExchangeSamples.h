// Requests and replies as they cross the wire, for the tests of the cli's output and its wait
// for a reply: a MODBUS-RTU read of the settings at address 5 and its reply, a settings write,
// and a VN-RS485 get-information request to address 5 with the meter's reply.
#pragma once

namespace vantori::cli::samples {

inline constexpr const char* kRead = "05 03 00 01 00 03 55 8F";
inline constexpr const char* kReadReply = "05 03 06 00 05 56 01 00 01 5E 3D";
inline constexpr const char* kWrite = "05 06 00 03 00 03 38 4F";
inline constexpr const char* kInfo485 = "AA 55 04 F4 05 80 01 7D";
inline constexpr const char* kReply485 = "AA 55 0A F3 05 F4 56 01 00 02 01 05 02 55";

}  // namespace vantori::cli::samples
