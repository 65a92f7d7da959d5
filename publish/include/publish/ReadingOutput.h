// What a meter profile read in a transaction, as the cli prints it beside the transaction.
#pragma once

#include <string>

#include "protocol/MeterProfile.h"
#include "publish/JsonWriter.h"

namespace vantori {

struct ReadingOutput {
    Reading reading;
    PointRule rule = PointRule::None;  // the profile's, for the decimals of the scaled value
    // The user gave the profile (--profile): its fields by their names, and the reading in
    // text and CSV. Otherwise (the built-in profile) only JSON's value and scaled.
    bool named = false;
};

// The scaled measurement with the decimals its point code gives ("123.4" for 1234 at code 2
// under p-1), or in the fewest digits where no code scaled it; "" without a measurement.
std::string ScaledText(const ReadingOutput& r);

// The unit of the scaled measurement; "" without a measurement or a unit.
std::string UnitOf(const Reading& reading);

// For a reader: "123.4 V (raw 1234, point 2)" (the unit where the profile states one), "1234 (raw
// 1234, no point code)"; a Float32 measurement has no count: "12.5 (float32)"; "" without a
// measurement.
std::string ReadingText(const ReadingOutput& r);

// The profile's fields as "name=value;...", values as JSON numbers.
std::string ReadingFieldsText(const Reading& reading);

// Adds "value" (the count, or null) and "scaled" (a number, or null) to `o`, "unit" after them
// where the scaled value has one, and with a named profile "reading": {name: value, ...}, the
// fields in the reply's order.
void AddReadingMembers(JsonObject& o, const ReadingOutput& r);

}  // namespace vantori
