/*
 * Turns one meter reading into a JSON object, a CSV line or a reading log row. The three builders
 * take the scaled text, the unit and the verdict key from the same helpers, so a reading says the
 * same in each form. They keep no state and can be called in any order. A missing value becomes
 * null in JSON and an empty string in CSV and the log.
 */
#include "publish/MonitorLine.h"

#include <chrono>
#include <cstdio>

#include "buses/CsvCell.h"
#include "protocol/Verdict.h"
#include "publish/JsonWriter.h"
#include "publish/ReadingOutput.h"

namespace vantori {
namespace {

// An empty result means no last byte was timed: MonitorJson turns it into null, MonitorCsv leaves
// the cell empty.
std::string RoundTrip(const Transaction& t) {
    return t.toLastByte ? JsonMilliseconds(t.toLastByte->count()) : std::string();
}

}  // namespace

std::string IsoTime(std::chrono::system_clock::time_point at) {
    // The calendar of <chrono> rather than gmtime_r: the same on every platform.
    using namespace std::chrono;
    // floor, not a cast: a time before 1970 still gets a time of day from zero up, so 1 ms before
    // the epoch is 23:59:59.999 of the day before.
    const auto ms = floor<milliseconds>(at);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return std::string(text) + "Z";
}

std::string LimitKey(const std::optional<double>& scaled, const std::optional<double>& low,
                     const std::optional<double>& high) {
    // A limit itself counts as "ok": with low 10 and high 20, 10 and 20 pass and 20.5 is "high".
    if (!scaled || (!low && !high))
        return {};
    if (low && *scaled < *low)
        return "low";
    if (high && *scaled > *high)
        return "high";
    return "ok";
}

const char* MonitorCsvHeader() {
    return "time,port,address,verdict,round_trip_ms,value,scaled,status,unit";
}

std::string MonitorJson(const MonitorReading& r) {
    JsonObject o;
    o.Add("time", r.time).Add("port", r.port).Add("address", r.address);
    if (!r.name.empty())
        o.Add("name", r.name);
    o.Add("verdict", std::string(VerdictKey(r.transaction.verdict)));
    const std::string trip = RoundTrip(r.transaction);
    if (trip.empty())
        o.AddNull("round_trip_ms");
    else
        o.AddRaw("round_trip_ms", trip);
    AddReadingMembers(o, {r.reading, r.rule, false});
    o.Add("status", r.status);
    if (!r.limit.empty())
        o.Add("limit", r.limit);
    return o.Str();
}

// The cells must keep the order of MonitorCsvHeader.
std::string MonitorCsv(const MonitorReading& r) {
    const ReadingOutput reading{r.reading, r.rule, false};
    const std::string value = r.reading.raw ? std::to_string(*r.reading.raw) : std::string();
    return r.time + "," + CsvTextCell(r.port) + "," + r.address + "," +
           std::string(VerdictKey(r.transaction.verdict)) + "," + RoundTrip(r.transaction) + "," +
           value + "," + ScaledText(reading) + "," + r.status + "," +
           CsvTextCell(UnitOf(r.reading));
}

const char* MeterStatusKey(MeterStatus status) {
    switch (status) {
        case MeterStatus::Online:
            return "online";
        case MeterStatus::Offline:
            return "offline";
        case MeterStatus::Unknown:
            break;
    }
    // Outside the switch, so a value that matches no case still gets a key.
    return "unknown";
}

// Filled by position, so the order here must follow LogRow's fields.
LogRow ReadingLogRow(const MonitorReading& r, std::chrono::system_clock::time_point at) {
    return {at,
            r.port,
            r.address,
            r.reading.raw ? std::to_string(*r.reading.raw) : std::string(),
            ScaledText({r.reading, r.rule, false}),
            std::string(VerdictKey(r.transaction.verdict)),
            r.name,
            UnitOf(r.reading)};
}

}  // namespace vantori
