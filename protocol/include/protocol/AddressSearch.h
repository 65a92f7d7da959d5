// The address search as a state machine without timers: the caller sends each probe it is
// handed and calls Tick once per timer period.
#pragma once

#include <cstdint>
#include <optional>

#include "protocol/Frame.h"
#include "protocol/InterfaceMode.h"
#include "protocol/ReplyRecognizer.h"

namespace vantori {

struct ScanProbe {
    uint8_t address = 0;
    Payload payload;  // mode 1: VARNO body 04 F4 s 80; any other mode: s 03 00 01 00 03
};

// The probe for address `s` in `mode`, as the search sends it.
ScanProbe MakeScanProbe(InterfaceMode mode, uint8_t s);

class AddressSearch {
  public:
    // Starts (or restarts) at address 0: the recognizer begins collecting and the first probe
    // is returned.
    ScanProbe Start(InterfaceMode mode, ReplyRecognizer& recognizer);

    struct Step {
        std::optional<uint8_t> found;    // mode 2: the previous probe got a valid reply from here
        std::optional<ScanProbe> probe;  // send this now
        bool finished = false;           // the search passed its last address and stopped
    };
    // One timer period, in the mode in force now: mode 2 checks the reply to the previous
    // probe, then probes up to 247; other modes probe up to 100. Nothing when not running.
    Step Tick(InterfaceMode mode, ReplyRecognizer& recognizer);

    // Returns whether a search was running.
    bool Stop();

    bool IsScanning() const { return m_bScanning; }
    uint8_t ScanAddress() const { return m_byScanAddr; }
    // The last address a search probes in `mode`: 247 (F7) in mode 2, 100 in the others.
    static uint8_t LastScanAddress(InterfaceMode mode);

    // 200 ms at 2400 and 4800 baud (line-speed index 0 or 1) or with no speed chosen (-1),
    // 50 ms for any higher index.
    static int TickPeriodMs(int speedIndex);

  private:
    ScanProbe SendScanProbe(InterfaceMode mode, ReplyRecognizer& recognizer);

    bool m_bScanning = false;
    uint8_t m_byScanAddr = 0;
};

}  // namespace vantori
