/*
 * Formats one finished transaction as a JSON object, a CSV row or a line of text. The three forms
 * share the helpers for time, bytes and fields, so the same transaction reads alike in each. A
 * time that was not measured becomes null in JSON, an empty cell in CSV, and is left out of the
 * text. The CSV header and row are built apart and must change together.
 */
#include "cli/TransactionOutput.h"

#include "protocol/HexText.h"
#include "publish/JsonWriter.h"

namespace vantori::cli {
namespace {

// Two fields a=1 and b=2 give "a=1;b=2"; no fields give an empty string.
std::string FieldsText(const std::vector<ReplyField>& fields) {
    std::string text;
    for (const ReplyField& f : fields) {
        if (!text.empty())
            text += ';';
        text += f.name + "=" + f.text;
    }
    return text;
}

// When the transaction happened, from `startedAt`: its sending, or for a stream's frame (which
// answers a request sent long before) the frame's first byte.
std::string TimeMs(const Transaction& t, TrackerTime startedAt) {
    TrackerTime at = t.sentAt;
    // A stream's frame whose request went out 1000 ms after the start and whose first byte came
    // 250 ms later is stamped 1250 ms. Without a first byte the sending time stands.
    if (t.fromStream && t.toFirstByte)
        at += *t.toFirstByte;
    return JsonMilliseconds((at - startedAt).count());
}

}  // namespace

std::string ByteText(std::span<const uint8_t> bytes) {
    std::string text = FormatByteList(bytes);
    // The list can end in a space, which would show in cells and JSON strings. The empty check
    // comes first because back() needs a character.
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string TransactionJson(const CommandNames& names, const Transaction& t,
                            const std::vector<ReplyField>& fields,
                            std::optional<TrackerTime> startedAt, const ReadingOutput* reading) {
    JsonObject o;
    // Without a start time the member is left out altogether, not written as null.
    if (startedAt)
        o.AddRaw("time_ms", TimeMs(t, *startedAt));
    o.Add("mode", names.mode)
        .Add("address", names.address)
        .Add("command", names.command)
        .Add("request", ByteText(t.request))
        .Add("reply", ByteText(t.reply))
        .Add("verdict", VerdictKey(t.verdict))
        .Add("verdict_text", VerdictText(t, Language::English));
    if (t.verdict == Verdict::Exception)
        o.Add("exception", int64_t{t.exceptionCode});
    // Both times are needed for the object; otherwise the key stays, with null, so readers always
    // find it.
    if (t.toFirstByte && t.toLastByte) {
        o.AddRaw("round_trip_ms", JsonObject()
                                      .AddRaw("first", JsonMilliseconds(t.toFirstByte->count()))
                                      .AddRaw("last", JsonMilliseconds(t.toLastByte->count()))
                                      .Str());
    } else {
        o.AddNull("round_trip_ms");
    }
    if (t.sincePrevious)
        o.AddRaw("interval_ms", JsonMilliseconds(t.sincePrevious->count()));
    else
        o.AddNull("interval_ms");
    std::string list = "[";
    for (const ReplyField& f : fields) {
        // The opening bracket is one character, so a greater length means that an element is
        // already there. No fields give "[]".
        if (list.size() > 1)
            list += ", ";
        JsonObject field;
        field.Add("name", f.name).Add("text", f.text);
        if (f.raw)
            field.Add("raw", *f.raw);
        else
            field.AddNull("raw");
        list += field.Str();
    }
    o.AddRaw("fields", list + "]");
    if (reading)
        AddReadingMembers(o, *reading);
    return o.Str();
}

// Seven columns, or eleven with a reading. `withReading` has to agree with the test in
// TransactionCsv, which adds the four cells only for a reading that is `named`.
const char* CsvHeader(bool withReading) {
    return withReading ? "time_ms,verdict,round_trip_ms,request,reply,fields,interval_ms,value,"
                         "scaled,reading,unit"
                       : "time_ms,verdict,round_trip_ms,request,reply,fields,interval_ms";
}

std::string TransactionCsv(const Transaction& t, const std::vector<ReplyField>& fields,
                           TrackerTime startedAt, const ReadingOutput* reading) {
    std::string row = TimeMs(t, startedAt);
    row += ',';
    row += VerdictKey(t.verdict);
    row += ',';
    // The column holds the time to the last byte alone; the JSON form gives the first byte's as
    // well.
    if (t.toLastByte)
        row += JsonMilliseconds(t.toLastByte->count());
    row +=
        ',' + ByteText(t.request) + ',' + ByteText(t.reply) + ',' + CsvTextCell(FieldsText(fields));
    // After the columns that were there first, so each keeps its place.
    row += ',';
    if (t.sincePrevious)
        row += JsonMilliseconds(t.sincePrevious->count());
    if (reading && reading->named) {
        row += ',';
        // A missing raw value leaves its cell empty but keeps the comma, so the later columns stay
        // in place.
        if (reading->reading.raw)
            row += std::to_string(*reading->reading.raw);
        // The reading's fields and its unit are free text that could hold a comma, so they go
        // through CsvTextCell.
        row += ',' + ScaledText(*reading) + ',' + CsvTextCell(ReadingFieldsText(reading->reading));
        row += ',' + CsvTextCell(UnitOf(reading->reading));
    }
    return row;
}

std::string TransactionText(const Transaction& t, const std::vector<ReplyField>& fields,
                            TrackerTime startedAt, const ReadingOutput* reading) {
    std::string line = TimeMs(t, startedAt) + " ms  " + VerdictText(t, Language::English);
    // A stream's later frame answers no request of its own: its pace is what tells.
    if (t.sincePrevious)
        line += "  interval " + JsonMilliseconds(t.sincePrevious->count()) + " ms";
    else if (t.toLastByte)
        line += "  rt " + JsonMilliseconds(t.toLastByte->count()) + " ms";
    if (!t.reply.empty())
        line += "  reply " + ByteText(t.reply);
    if (!fields.empty())
        line += "  " + FieldsText(fields);
    if (reading && reading->named) {
        // An empty text drops the label too, so no bare "reading" ends the line.
        if (const std::string text = ReadingText(*reading); !text.empty())
            line += "  reading " + text;
    }
    return line;
}

}  // namespace vantori::cli
