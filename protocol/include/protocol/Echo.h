// Our own request heard back: an RS-485 adapter that hears itself puts the frame it sent in
// front of the meter's reply. Taken out here, before the transaction tracker judges the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/InterfaceMode.h"

namespace vantori {

// Bytes at the start of `received` that are our own `frame` heard back, not the meter. A lone
// copy of a MODBUS-RTU write-single request is not one: such a reply repeats its request byte
// for byte.
size_t EchoLength(InterfaceMode mode, std::span<const uint8_t> frame,
                  std::span<const uint8_t> received);

// The bytes that follow one request, with an exact echo of it at their start left out.
class EchoFilter {
  public:
    // `sent` is the whole frame just written in `mode`; what was held before is forgotten.
    void Start(std::vector<uint8_t> sent, InterfaceMode mode);
    // The meter's part of `bytes`: empty while what came so far may still be our own frame;
    // once that is decided, the held bytes minus the echo, then every byte as it comes.
    std::vector<uint8_t> Feed(std::span<const uint8_t> bytes);
    // Whether the bytes so far are exactly our own MODBUS-RTU frame (see EchoLength).
    bool OwnFrameSoFar() const;

  private:
    InterfaceMode m_mode = InterfaceMode::MODE_MODBUS;
    std::vector<uint8_t> m_sent;
    std::vector<uint8_t> m_held;  // bytes that may still be our echo
    bool m_passing = false;       // the echo is decided: bytes go straight on
};

}  // namespace vantori
