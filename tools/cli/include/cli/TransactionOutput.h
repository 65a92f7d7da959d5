// A judged transaction as the cli prints it: one JSON object, one CSV row, or one line of text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/ReplyFields.h"
#include "protocol/TransactionTracker.h"
#include "publish/ReadingOutput.h"

namespace vantori::cli {

// What the command line said about the transaction, for the JSON object's first members.
struct CommandNames {
    std::string mode;                    // "rs232", "rs485", "modbus"
    std::optional<std::string> address;  // as the window writes it ("05"); nullopt in rs232
    std::string command;                 // the command word ("get-info", "custom")
};

// `text` as one CSV cell: quoted (quotes doubled) when it holds a comma, a quote or a line end.
std::string CsvCell(const std::string& text);

// A byte list without the trailing space ("05 03 00 01"); "" for none.
std::string ByteText(std::span<const uint8_t> bytes);

// {"mode", "address", "command", "request", "reply", "verdict", "verdict_text",
//  ["exception",] "round_trip_ms": {"first", "last"} or null, "interval_ms" (a stream's frame
//  after its first: since the frame before; else null), "fields": [{name, text, raw}]}
// on one line, without a newline. With `startedAt` (a poll) "time_ms", the sending's time
// from then (a stream's frame: its first byte's), comes first. A stream frame's round trip
// counts from the request that started the stream. With `reading`, its members
// (AddReadingMembers: "value", "scaled", and "reading" for a named profile) come last.
std::string TransactionJson(const CommandNames& names, const Transaction& t,
                            const std::vector<ReplyField>& fields,
                            std::optional<TrackerTime> startedAt = std::nullopt,
                            const ReadingOutput* reading = nullptr);

// The CSV header and a row: time_ms (of the sending, or a stream frame's first byte, from
// `startedAt`), verdict, round_trip_ms (to the last reply byte; empty without a reply),
// request, reply, fields as name=text;..., and interval_ms (a stream's frame after its first:
// since the frame before; else empty). A cell holding a comma, a quote or a line end is
// quoted. `withReading` (a named profile): three more columns, value (the count), scaled and
// reading (the profile's fields as name=value;...), empty where the reply holds none. No newline.
const char* CsvHeader(bool withReading = false);
std::string TransactionCsv(const Transaction& t, const std::vector<ReplyField>& fields,
                           TrackerTime startedAt, const ReadingOutput* reading = nullptr);

// A line for a reader: "  12.345 ms  valid  rt 3.125 ms  reply 05 03 ...  measurement=1234";
// a stream's frame after its first says "interval 100.012 ms" in place of the round trip. A
// named profile's measurement follows: "  reading 123.4 (raw 1234, point 2)".
std::string TransactionText(const Transaction& t, const std::vector<ReplyField>& fields,
                            TrackerTime startedAt, const ReadingOutput* reading = nullptr);

}  // namespace vantori::cli
