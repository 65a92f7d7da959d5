// Throughput of the code every received or sent byte passes through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "protocol/Checksum.h"
#include "protocol/Frame.h"
#include "protocol/HexText.h"
#include "protocol/MeterProfile.h"
#include "protocol/ModbusRtu.h"
#include "protocol/ReplyRecognizer.h"
#include "protocol/TransactionTracker.h"
#include "protocol/VarnoReader.h"
#include "protocol/VarnoRequest.h"

namespace {

constexpr size_t kSize = 1 << 20;

std::vector<uint8_t> RandomBytes(size_t n) {
    std::mt19937 rng(42);
    std::vector<uint8_t> out(n);
    for (auto& b : out)
        b = static_cast<uint8_t>(rng());
    return out;
}

void BM_ParseHexText(benchmark::State& state) {
    const std::string text = vantori::FormatByteList(RandomBytes(kSize / 3));
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        bytes.clear();
        benchmark::DoNotOptimize(vantori::ParseHexText(text, bytes));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseHexText);

void BM_FormatByteList(benchmark::State& state) {
    const auto data = RandomBytes(kSize);
    std::string out;
    for (auto _ : state) {
        out.clear();
        vantori::AppendByteList(out, data);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_FormatByteList);

void BM_ModbusCrc16(benchmark::State& state) {
    const auto data = RandomBytes(kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(vantori::ModbusCrc16(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ModbusCrc16);

void BM_Recognizer(benchmark::State& state) {
    const auto mode = static_cast<vantori::InterfaceMode>(state.range(0));
    // Random bytes with a stream of valid replies mixed in, so every path is taken.
    auto data = RandomBytes(kSize);
    const uint8_t reply[] = {0xAA, 0x55, 0x04, 0xF3, 0x01, 0x00, 0x00, 0xF8};
    for (size_t i = 0; i + sizeof reply < data.size(); i += 4096) {
        std::copy(std::begin(reply), std::end(reply), data.begin() + static_cast<long>(i));
    }
    vantori::ReplyRecognizer recognizer;
    for (auto _ : state)
        benchmark::DoNotOptimize(recognizer.Feed(data, mode));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Recognizer)
    ->Arg(static_cast<int>(vantori::InterfaceMode::MODE_RS232))
    ->Arg(static_cast<int>(vantori::InterfaceMode::MODE_RS485))
    ->Arg(static_cast<int>(vantori::InterfaceMode::MODE_MODBUS));

// Inputs for the VARNO reader: false starts that make it resume the hunt again and again, and
// a line as a meter sees it (requests back to back, now and then a noise byte).
enum VarnoInput { kFalseStartsFF, kFalseStarts, kRealistic };

std::vector<uint8_t> VarnoStream(VarnoInput kind) {
    std::vector<uint8_t> out;
    out.reserve(kSize);
    if (kind == kFalseStartsFF || kind == kFalseStarts) {
        // AA 55 FF promises a 255-byte body that never checks out; AA 55 AA 55 reads the next
        // header as a length of 170.
        const std::vector<uint8_t> unit = kind == kFalseStartsFF
                                              ? std::vector<uint8_t>{0xAA, 0x55, 0xFF}
                                              : std::vector<uint8_t>{0xAA, 0x55};
        while (out.size() + unit.size() <= kSize)
            out.insert(out.end(), unit.begin(), unit.end());
        return out;
    }
    std::mt19937 rng(7);
    const std::vector<std::vector<uint8_t>> frames = {
        {0xAA, 0x55, 0x02, 0xF4, 0x00, 0xF6},
        {0xAA, 0x55, 0x04, 0xF4, 0x01, 0x80, 0x01, 0x79},
        {0xAA, 0x55, 0x06, 0xA0, 0x01, 0x80, 0xE8, 0x03, 0x02, 0x12},
    };
    while (out.size() < kSize - 16) {
        const auto& f = frames[rng() % frames.size()];
        out.insert(out.end(), f.begin(), f.end());
        if (rng() % 16 == 0)
            out.push_back(static_cast<uint8_t>(rng()));
    }
    return out;
}

// Feeds the stream in pieces of range(1) bytes (0: all at once) and takes every frame.
void BM_VarnoReader(benchmark::State& state) {
    const auto data = VarnoStream(static_cast<VarnoInput>(state.range(0)));
    const size_t piece = state.range(1) > 0 ? static_cast<size_t>(state.range(1)) : data.size();
    size_t frames = 0;
    for (auto _ : state) {
        vantori::VarnoReader reader;
        for (size_t at = 0; at < data.size(); at += piece) {
            reader.Feed(std::span(data).subspan(at, std::min(piece, data.size() - at)));
            while (auto frame = reader.Next()) {
                benchmark::DoNotOptimize(frame->sumOk);
                ++frames;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VarnoReader)
    ->ArgNames({"input", "piece"})
    ->ArgsProduct({{kFalseStartsFF, kFalseStarts, kRealistic}, {4096, 0}})
    ->Unit(benchmark::kMillisecond);

// The transaction tracker under what a line brings: request and reply exchanges in MODBUS-RTU
// and VARNO RS485 (one reply a read, as a serial port hands them over), a request-data stream
// read 4096 bytes at a time, and random bytes (judged in runs at the cap) with no request
// outstanding or in answer to a request before every 4096 of them. Bytes per second count received
// bytes; the completed transactions are taken a thousand at a time into a kept vector, as a
// window's timer would.
enum TrackerInput {
    kModbusExchanges,
    kVarnoExchanges,
    kVarnoStream,
    kGarbage,
    kGarbageAnswersVarno,
    kGarbageAnswersModbus
};

struct TrackerEvent {
    bool sent;
    vantori::InterfaceMode mode;
    std::vector<uint8_t> bytes;
};

std::vector<TrackerEvent> TrackerScript(TrackerInput kind) {
    using namespace vantori;
    std::vector<TrackerEvent> script;
    size_t received = 0;
    const auto receive = [&](std::vector<uint8_t> bytes) {
        received += bytes.size();
        script.push_back({false, InterfaceMode::MODE_RS232, std::move(bytes)});
    };
    switch (kind) {
        case kModbusExchanges:
        case kVarnoExchanges: {
            // Get information and its reply; the MODBUS-RTU reply's CRC is FD 74.
            const bool modbus = kind == kModbusExchanges;
            const auto mode = modbus ? InterfaceMode::MODE_MODBUS : InterfaceMode::MODE_RS485;
            const std::vector<uint8_t> request =
                modbus ? std::vector<uint8_t>{0x01, 0x03, 0x00, 0x01, 0x00, 0x03, 0x54, 0x0B}
                       : std::vector<uint8_t>{0xAA, 0x55, 0x04, 0xF4, 0x01, 0x80, 0x01, 0x79};
            const std::vector<uint8_t> reply =
                modbus ? std::vector<uint8_t>{0x01, 0x03, 0x06, 0x00, 0x01, 0x00,
                                              0x02, 0x00, 0x03, 0xFD, 0x74}
                       : std::vector<uint8_t>{0xAA, 0x55, 0x04, 0xF3, 0x01, 0x00, 0x00, 0xF8};
            while (received < kSize) {
                script.push_back({true, mode, request});
                receive(reply);
            }
            break;
        }
        case kVarnoStream: {
            script.push_back(
                {true, InterfaceMode::MODE_RS232, {0xAA, 0x55, 0x02, 0xF1, 0x00, 0xF3}});
            const std::vector<uint8_t> frame{0xAA, 0x55, 0x04, 0xF3, 0x00, 0x10, 0x01, 0x07};
            std::vector<uint8_t> line;
            while (line.size() < kSize)
                line.insert(line.end(), frame.begin(), frame.end());
            for (size_t at = 0; at < line.size(); at += 4096)
                receive({line.begin() + static_cast<long>(at),
                         line.begin() + static_cast<long>(std::min(at + 4096, line.size()))});
            break;
        }
        case kGarbage:
        case kGarbageAnswersVarno:
        case kGarbageAnswersModbus: {
            // Noise alone, or noise in answer to a request sent before every read of it.
            const auto noise = RandomBytes(kSize);
            for (size_t at = 0; at < noise.size(); at += 4096) {
                if (kind == kGarbageAnswersVarno)
                    script.push_back({true,
                                      InterfaceMode::MODE_RS485,
                                      {0xAA, 0x55, 0x04, 0xF4, 0x01, 0x80, 0x01, 0x79}});
                if (kind == kGarbageAnswersModbus)
                    script.push_back({true,
                                      InterfaceMode::MODE_MODBUS,
                                      {0x01, 0x03, 0x00, 0x01, 0x00, 0x03, 0x54, 0x0B}});
                receive({noise.begin() + static_cast<long>(at),
                         noise.begin() + static_cast<long>(at + 4096)});
            }
            break;
        }
    }
    return script;
}

void BM_TransactionTracker(benchmark::State& state) {
    const auto script = TrackerScript(static_cast<TrackerInput>(state.range(0)));
    size_t received = 0;
    for (const auto& e : script)
        received += e.sent ? 0 : e.bytes.size();
    size_t transactions = 0;
    std::vector<vantori::Transaction> taken;
    for (auto _ : state) {
        vantori::TransactionTracker tracker;
        vantori::TrackerTime now{0};
        for (const auto& e : script) {
            now += vantori::TrackerTime(5000);
            if (e.sent)
                tracker.OnSent(e.bytes, e.mode, now);
            else
                tracker.OnReceived(e.bytes, now);
            if (tracker.CompletedCount() >= 1000) {
                transactions += tracker.TakeCompleted(taken);
                taken.clear();
            }
        }
        tracker.Settle(now + std::chrono::seconds(2));
        transactions += tracker.TakeCompleted(taken);
        taken.clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * received));
    state.counters["transactions"] = benchmark::Counter(static_cast<double>(transactions) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TransactionTracker)
    ->ArgName("input")
    ->DenseRange(kModbusExchanges, kGarbageAnswersModbus)
    ->Unit(benchmark::kMillisecond);

// One judged reply read again and again under a profile, as the window reads each completed
// transaction: a VARNO scan-data reply as vantori-sim sends it (the count, the point and range
// codes) under a profile naming those three fields, and a MODBUS-RTU read of registers 0 to 5
// under the built-in profile (six fields, the point scaling the measurement). Items are replies.
enum ProfileInput { kVarnoScan, kModbusRead };

vantori::Transaction JudgedOnce(vantori::InterfaceMode mode, const std::vector<uint8_t>& request,
                                const std::vector<uint8_t>& reply) {
    vantori::TransactionTracker tracker;
    tracker.OnSent(request, mode, vantori::TrackerTime(0));
    tracker.OnReceived(reply, vantori::TrackerTime(5000));
    tracker.OnTick(vantori::TrackerTime(2000000));
    return tracker.TakeCompleted().at(0);
}

vantori::MeterProfile ScanProfile() {
    using namespace vantori;
    MeterProfile p;
    p.name = "scan bench";
    p.pointRule = PointRule::PMinusOne;
    const auto le = ByteOrder::LittleEndian;
    p.varno = {{VarnoReplyKind::Scan, "measurement", 0, 4, le, true, FieldMeaning::Measurement},
               {VarnoReplyKind::Scan, "point", 4, 1, le, false, FieldMeaning::Point},
               {VarnoReplyKind::Scan, "range", 5, 1, le, false, FieldMeaning::Range}};
    return p;
}

void BM_ProfileReader(benchmark::State& state) {
    using namespace vantori;
    const auto input = static_cast<ProfileInput>(state.range(0));
    const MeterProfile scanProfile = ScanProfile();
    const MeterProfile& profile = input == kVarnoScan ? scanProfile : GenericProfile();
    Transaction t;
    if (input == kVarnoScan) {
        const MeterValues values{.measurement = -123456, .point = 3, .range = 0xB6};
        std::vector<uint8_t> data{VarnoCode(Command::ScanData)};
        for (uint8_t b : VarnoReplyData(profile, VarnoReplyKind::Scan, values))
            data.push_back(b);
        const uint8_t request[] = {0x02, VarnoCode(Command::ScanData)};
        t = JudgedOnce(InterfaceMode::MODE_RS232, BuildVarnoFrame(request),
                       BuildVarnoFrame(BuildVarnoReplyBody(0, data)));
    } else {
        std::vector<uint8_t> request{0x01, kModbusReadHolding, 0x00, 0x00, 0x00, 0x06};
        AppendModbusCrc(request);
        const uint16_t registers[] = {0xFB2E, 5, 0x0102, 3, 0xB6, 3};
        t = JudgedOnce(InterfaceMode::MODE_MODBUS, request, BuildModbusReadReply(1, registers));
    }
    ProfileReader reader(profile);
    if (t.verdict != Verdict::Valid || !reader.Read(t).scaled) {
        state.SkipWithError("the reply does not read as a measurement");
        return;
    }
    for (auto _ : state) {
        Reading reading = reader.Read(t);
        benchmark::DoNotOptimize(reading.scaled);
        benchmark::DoNotOptimize(reading.fields.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ProfileReader)->ArgName("input")->DenseRange(kVarnoScan, kModbusRead);

}  // namespace
