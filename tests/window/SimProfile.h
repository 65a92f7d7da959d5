// A meter profile that reads vantori-sim as it answers: its VARNO scan data holds the
// measurement (the generic layout), then its point and range codes; the point rule
// "value ÷ 10^(p−1)". MODBUS-RTU scan data reads register 0 alone, so no point code there.
#pragma once

#include "protocol/MeterProfile.h"

namespace window_tests {

inline vantori::MeterProfile SimProfile() {
    vantori::MeterProfile p = vantori::GenericProfile();
    p.name = "sim";
    p.varnoAssumed = false;
    p.pointRule = vantori::PointRule::PMinusOne;
    p.varno.push_back({vantori::VarnoReplyKind::Scan, "point", 4, 1,
                       vantori::ByteOrder::LittleEndian, false, vantori::FieldMeaning::Point});
    p.varno.push_back({vantori::VarnoReplyKind::Scan, "range", 5, 1,
                       vantori::ByteOrder::LittleEndian, false, vantori::FieldMeaning::Range});
    return p;
}

}  // namespace window_tests
