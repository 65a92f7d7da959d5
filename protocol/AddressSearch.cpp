/*
 * Searches a bus by sending the get-information command to one address after another. Start probes
 * address 0, and each Tick while scanning moves on by one until the mode's last address is passed.
 * The recognizer is told of each probe before its frame is handed back for sending.
 */
#include "protocol/AddressSearch.h"

#include "protocol/CommandSet.h"

namespace vantori {

ScanProbe MakeScanProbe(InterfaceMode mode, uint8_t s) {
    // The probe is the get-information command: a VARNO body in mode 1, a MODBUS-RTU request
    // in every other mode (mode 0 included, should the mode change during a search).
    const InterfaceMode frameMode =
        mode == InterfaceMode::MODE_RS485 ? InterfaceMode::MODE_RS485 : InterfaceMode::MODE_MODBUS;
    CommandParams params;
    params.address = s;
    // The optional is dereferenced untested because GetInfo can be built in both modes that
    // frameMode may take.
    return {s, *BuildCommand(Command::GetInfo, frameMode, params)};
}

ScanProbe AddressSearch::SendScanProbe(InterfaceMode mode, ReplyRecognizer& recognizer) {
    recognizer.BeginProbe(mode);
    return MakeScanProbe(mode, m_byScanAddr);
}

ScanProbe AddressSearch::Start(InterfaceMode mode, ReplyRecognizer& recognizer) {
    m_byScanAddr = 0;
    m_bScanning = true;
    return SendScanProbe(mode, recognizer);
}

AddressSearch::Step AddressSearch::Tick(InterfaceMode mode, ReplyRecognizer& recognizer) {
    Step step;
    if (!m_bScanning)
        return step;
    ++m_byScanAddr;
    const uint8_t last = LastScanAddress(mode);
    if (mode == InterfaceMode::MODE_MODBUS)
        step.found = recognizer.CheckScanReply();
    // The tick after the last probe sends nothing, but in Modbus mode it has still checked for
    // that probe's reply above.
    if (m_byScanAddr <= last) {
        step.probe = SendScanProbe(mode, recognizer);
    } else {
        Stop();
        step.finished = true;
    }
    return step;
}

bool AddressSearch::Stop() {
    const bool wasRunning = m_bScanning;
    m_bScanning = false;
    return wasRunning;
}

uint8_t AddressSearch::LastScanAddress(InterfaceMode mode) {
    return mode == InterfaceMode::MODE_MODBUS ? 0xF7 : 100;
}

int AddressSearch::TickPeriodMs(int speedIndex) {
    return speedIndex <= 1 ? 200 : 50;
}

}  // namespace vantori
