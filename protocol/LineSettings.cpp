#include "protocol/LineSettings.h"

#include <cstddef>

namespace vantori {

int32_t LineSpeedByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kLineSpeeds.size()))
        return 9600;
    return kLineSpeeds[static_cast<size_t>(index)];
}

int ParityByIndex(int index) {
    return index == 1 || index == 2 ? index : 0;
}

int StopBitsFor(int mode, int parity) {
    return mode == MODE_MODBUS && parity == 0 ? 2 : 0;
}

}  // namespace vantori
