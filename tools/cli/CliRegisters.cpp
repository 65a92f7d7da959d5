/*
 * Reads a block of meter registers, once or at an interval, or writes values to registers, and
 * prints the outcome as text, CSV or JSON. Both entry points build a request frame and pass it to
 * AskWithRetries, which yields a transaction, or nothing when the port is lost. A read turns its
 * transaction into one line per value, or a single line with the verdict if no values can be taken
 * from it, and counts it in the tally. A write prints the exchange and hands its verdict back to
 * the caller.
 */
#include "cli/CliRegisters.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cmath>

#include "cli/Exchange.h"
#include "cli/Pause.h"
#include "profiles/ProfileWords.h"
#include "protocol/Address.h"
#include "publish/JsonWriter.h"
#include "publish/MonitorLine.h"

namespace vantori::cli {
namespace {

std::string FormatWord(RegisterFormat format) {
    return std::string(profile_words::WordOf(profile_words::kFormats, format));
}

// A value as its format reads: whole numbers without a fraction, a float32 in the fewest digits
// that read back as the same float (-123.456, not the double's -123.45600128173828), a hex
// register as 0x followed by four digits.
std::string ValueText(const BlockValue& v, RegisterFormat format) {
    // 64 characters are ample: the hex form takes seven with its terminator, and the shortest form
    // of a float is far below that.
    char text[64];
    if (format == RegisterFormat::Hex) {
        std::snprintf(text, sizeof text, "0x%04X", unsigned(v.words.at(0)));
        return text;
    }
    // An infinite or NaN float32 skips this branch and is left to JsonNumber, as are the formats
    // other than hex.
    if (format == RegisterFormat::Float32 && std::isfinite(v.value)) {
        // The cast back to float makes the digits short: 0.1 held as a float32 widens to
        // 0.10000000149011612, yet prints as 0.1. to_chars writes no terminating zero, so the
        // string is built from the two ends.
        const auto end = std::to_chars(text, text + sizeof text, static_cast<float>(v.value)).ptr;
        return std::string(text, end);
    }
    return JsonNumber(v.value);
}

void WriteValues(const RegisterArgs& a, const Transaction& t, const std::string& time,
                 std::FILE* out) {
    const std::string address = FormatDeviceAddress(InterfaceMode::MODE_MODBUS, a.address);
    const std::string verdict(VerdictKey(t.verdict));
    // Empty when the transaction gives no values for the block, which is the case handled first
    // below.
    const auto values = BlockValues(t, a.block);
    const std::string format = FormatWord(a.block.format);
    if (!values) {
        // The read as a whole failed: one line says why.
        const std::string words = VerdictText(t, Language::English);
        if (a.output == Output::Json) {
            JsonObject o;
            o.Add("time", time).Add("port", a.port).Add("address", address);
            o.Add("function", int64_t{a.block.function}).Add("register", int64_t{a.block.start});
            o.Add("verdict", verdict).Add("verdict_text", words);
            std::fprintf(out, "%s\n", o.Str().c_str());
        } else if (a.output == Output::Csv) {
            // Keeps the eight columns of the header: the register is the start of the block, and
            // the two adjacent commas leave the value cell empty.
            std::fprintf(out, "%s,%s,%s,%d,%u,%s,,%s\n", time.c_str(), CsvTextCell(a.port).c_str(),
                         address.c_str(), int(a.block.function), unsigned(a.block.start),
                         format.c_str(), verdict.c_str());
        } else {
            std::fprintf(out, "%s\n", words.c_str());
        }
        return;
    }
    for (const BlockValue& v : *values) {
        const std::string value = ValueText(v, a.block.format);
        if (a.output == Output::Json) {
            // Size 1 means only the bracket is there, so the first word gets no separator: words 1
            // and 2 become "[1, 2" here, and the closing bracket is added with the field.
            std::string words = "[";
            for (uint16_t w : v.words)
                words += (words.size() > 1 ? ", " : "") + std::to_string(w);
            JsonObject o;
            o.Add("time", time).Add("port", a.port).Add("address", address);
            o.Add("function", int64_t{a.block.function}).Add("register", int64_t{v.reg});
            o.Add("format", format);
            // 0x001F is no JSON number, so a hex value goes in as a quoted string; the other
            // formats are already number text and go in raw.
            if (a.block.format == RegisterFormat::Hex)
                o.Add("value", value);
            else
                o.AddRaw("value", value);
            o.AddRaw("words", words + "]").Add("verdict", verdict);
            std::fprintf(out, "%s\n", o.Str().c_str());
        } else if (a.output == Output::Csv) {
            std::fprintf(out, "%s,%s,%s,%d,%u,%s,%s,%s\n", time.c_str(),
                         CsvTextCell(a.port).c_str(), address.c_str(), int(a.block.function),
                         unsigned(v.reg), format.c_str(), value.c_str(), verdict.c_str());
        } else {
            std::fprintf(out, "[%u]: %s\n", unsigned(v.reg), value.c_str());
        }
    }
}

}  // namespace

// The column order is repeated by hand in both CSV rows of WriteValues, so a change here has to be
// made there too.
const char* RegisterCsvHeader() {
    return "time,port,address,function,register,format,value,verdict";
}

// Returns false only when the port was lost. A bad or missing reply is still printed and tallied,
// and a stop or an output that can't be written ends the run with true.
bool RunRegisterRead(LinePort& line, const RegisterArgs& a, std::FILE* out,
                     const volatile std::sig_atomic_t& stop, PollTally& tally, const char*& lost) {
    if (a.output == Output::Csv)
        std::fprintf(out, "%s\n", RegisterCsvHeader());
    // The request is the same for every round, so it is built once.
    const std::vector<uint8_t> frame = BlockReadRequest(a.address, a.block);
    const TrackerTime interval = std::chrono::milliseconds(a.intervalMs);
    TrackerTime next = SteadyNow();
    do {
        // The stop flag is looked at again after the sleep, so a stop that arrives during the wait
        // sends no further request.
        SleepUntil(next, stop);
        if (stop)
            break;
        const auto t =
            AskWithRetries(line, InterfaceMode::MODE_MODBUS, a.timeoutMs, a.retries, frame, lost);
        if (!t)
            return false;
        // The timestamp is taken once the exchange is over, so it tells when the outcome was
        // known, not when the request left.
        WriteValues(a, *t, IsoTime(std::chrono::system_clock::now()), out);
        std::fflush(out);
        tally.Add(*t);
        if (std::ferror(out))
            break;
        // With an interval of 1000 ms, a reply after 200 ms puts the next request at 1000 ms after
        // the send; one that takes 1300 ms puts it at once, and missed rounds are not made up.
        next = std::max(t->sentAt + interval, SteadyNow());
    } while (a.intervalMs > 0 && !stop);
    return true;
}

// Sends one write and returns its verdict, whatever that is; nullopt is kept for a lost port, in
// which case nothing is printed.
std::optional<Verdict> RunRegisterWrite(LinePort& line, const RegisterArgs& a, std::FILE* out,
                                        const char*& lost) {
    const BlockWrite request =
        BlockWriteRequest(a.address, a.block.start, a.block.format, a.block.words, a.values);
    const auto t = AskWithRetries(line, InterfaceMode::MODE_MODBUS, a.timeoutMs, a.retries,
                                  request.frame, lost);
    if (!t)
        return std::nullopt;
    if (a.output == Output::Json) {
        JsonObject o;
        o.Add("time", IsoTime(std::chrono::system_clock::now())).Add("port", a.port);
        o.Add("address", FormatDeviceAddress(InterfaceMode::MODE_MODBUS, a.address));
        // The second byte of a Modbus RTU frame is the function code, so this reports the function
        // actually sent rather than the one in the arguments.
        o.Add("function", int64_t{request.frame[1]}).Add("register", int64_t{a.block.start});
        o.Add("format", FormatWord(a.block.format));
        o.Add("request", ByteText(t->request)).Add("reply", ByteText(t->reply));
        o.Add("verdict", std::string(VerdictKey(t->verdict)));
        o.Add("verdict_text", VerdictText(*t, Language::English));
        std::fprintf(out, "%s\n", o.Str().c_str());
    } else {
        std::fprintf(out, "sent  %s\n", ByteText(t->request).c_str());
        // Text output drops the reply line when nothing came back, while the JSON object has its
        // "reply" field either way.
        if (!t->reply.empty())
            std::fprintf(out, "reply %s\n", ByteText(t->reply).c_str());
        std::fprintf(out, "%s\n", VerdictText(*t, Language::English).c_str());
    }
    std::fflush(out);
    return t->verdict;
}

}  // namespace vantori::cli
