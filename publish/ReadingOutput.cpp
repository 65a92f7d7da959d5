/*
 * Words a reading for people and for JSON. ScaledText decides how the number looks and returns an
 * empty string when there is no scaled value; ReadingText and AddReadingMembers both build on
 * that, so text and JSON show the same digits.
 */
#include "publish/ReadingOutput.h"

#include <cstdio>

namespace vantori {

std::string ScaledText(const ReadingOutput& r) {
    const Reading& reading = r.reading;
    if (!reading.scaled)
        return "";
    // The meter shows as many decimals as its point code says, trailing zeros included; a
    // count without a code, or a Float32 reading, has no such rule.
    const bool coded = reading.point && *reading.point >= 1 && *reading.point <= 5;
    if (r.rule == PointRule::None || !coded || !reading.raw)
        return JsonNumber(*reading.scaled);
    // Point 2 gives 1 decimal under PMinusOne and 3 otherwise: 12.5 becomes "12.5" or "12.500".
    const int decimals = r.rule == PointRule::PMinusOne ? *reading.point - 1 : 5 - *reading.point;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, *reading.scaled);
    return text;
}

// No unit without a scaled value to carry it.
std::string UnitOf(const Reading& reading) {
    return reading.scaled ? reading.unit : std::string();
}

std::string ReadingText(const ReadingOutput& r) {
    std::string scaled = ScaledText(r);
    if (scaled.empty())
        return "";
    if (const std::string unit = UnitOf(r.reading); !unit.empty())
        scaled += " " + unit;
    if (!r.reading.raw)
        return scaled + " (float32)";
    // For example "12.50 V (raw 1250, point 3)".
    std::string text = scaled + " (raw " + std::to_string(*r.reading.raw) + ", ";
    if (r.reading.point)
        return text + "point " + std::to_string(*r.reading.point) + ")";
    return text + "no point code)";
}

std::string ReadingFieldsText(const Reading& reading) {
    std::string text;
    for (const ReadingField& f : reading.fields) {
        // Separator before each field but the first, so none trails.
        if (!text.empty())
            text += ';';
        text += f.name + "=" + JsonNumber(f.value);
    }
    return text;
}

void AddReadingMembers(JsonObject& o, const ReadingOutput& r) {
    if (r.reading.raw)
        o.Add("value", *r.reading.raw);
    else
        o.AddNull("value");
    const std::string scaled = ScaledText(r);
    // "value" and "scaled" are present in every object, null when missing; "unit" is left out
    // instead. AddRaw writes the scaled text unquoted, a number that keeps its trailing zeros.
    if (scaled.empty())
        o.AddNull("scaled");
    else
        o.AddRaw("scaled", scaled);
    if (const std::string unit = UnitOf(r.reading); !unit.empty())
        o.Add("unit", unit);
    if (!r.named)
        return;
    // With named set, a reading without fields still gets an empty object.
    JsonObject fields;
    for (const ReadingField& f : r.reading.fields)
        fields.AddRaw(f.name, JsonNumber(f.value));
    o.AddRaw("reading", fields.Str());
}

}  // namespace vantori
