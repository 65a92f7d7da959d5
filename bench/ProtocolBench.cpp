// Throughput of the code every received or sent byte passes through.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/Checksum.h"
#include "protocol/HexText.h"
#include "protocol/ReplyRecognizer.h"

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
    ->Arg(vantori::MODE_RS232)
    ->Arg(vantori::MODE_RS485)
    ->Arg(vantori::MODE_MODBUS);

}  // namespace
