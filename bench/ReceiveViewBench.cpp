// Throughput of the receive view: received chunks appended as the receive path will, with
// a repaint every N chunks standing in for the 60 Hz screen refresh.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>
#include <random>
#include <vector>

#include "receiveview/ReceiveView.h"

using receiveview::CReceiveView;

namespace {

constexpr int kChunkBytes = 2047;  // the largest read of the receive path
constexpr int kVariants = 64;

QString hexChunk(std::mt19937& rng) {
    QString out;
    out.reserve(kChunkBytes * 3);
    for (int i = 0; i < kChunkBytes; ++i) {
        out += QString::asprintf("%02X ", static_cast<unsigned>(rng() & 0xFF));
    }
    return out;
}

// 2047 bytes of 78 printable characters and "\r\n" per line; lines run on across chunks.
QString textChunk(std::mt19937& rng, int& column) {
    QString out;
    out.reserve(kChunkBytes);
    while (out.size() < kChunkBytes) {
        if (column == 78) {
            out += out.size() + 1 < kChunkBytes ? QStringLiteral("\r\n") : QStringLiteral("\r");
            column = 0;
            continue;
        }
        out += QChar(u' ' + static_cast<char16_t>(rng() % 95));
        ++column;
    }
    return out;
}

enum class Kind { HexLines, HexUnbroken, Text };

std::vector<QString> chunks(Kind kind) {
    std::mt19937 rng(7);
    std::vector<QString> out;
    int column = 0;
    for (int i = 0; i < kVariants; ++i) {
        if (kind == Kind::Text) {
            out.push_back(textChunk(rng, column));
        } else {
            // Hex display breaks the line once a burst has been quiet; one in 8 chunks here.
            out.push_back(hexChunk(rng) + (kind == Kind::HexLines && i % 8 == 7 ? "\r\n" : ""));
        }
    }
    return out;
}

std::unique_ptr<CReceiveView> shownView() {
    auto view = std::make_unique<CReceiveView>();
    view->resize(640, 400);
    view->show();
    QApplication::processEvents();
    return view;
}

double g_idleRssMiB = 0;  // peak RSS with the application up and one view shown, no text

double maxRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Steady state: the view holds its bound, every append also trims the front.
void appendChunks(benchmark::State& state, Kind kind) {
    const std::vector<QString> input = chunks(kind);
    const auto paintEvery = static_cast<size_t>(state.range(0));
    auto view = shownView();
    size_t n = 0;
    for (auto _ : state) {
        view->appendText(input[n % input.size()]);
        if (++n % paintEvery == 0) {
            view->viewport()->repaint();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(n) * kChunkBytes);
    state.counters["kept_chars"] = static_cast<double>(view->length());
    state.counters["max_rss_MiB"] = maxRssMiB();
}

void BM_HexLines(benchmark::State& state) {
    appendChunks(state, Kind::HexLines);
}
void BM_HexUnbrokenLine(benchmark::State& state) {
    appendChunks(state, Kind::HexUnbroken);
}
void BM_TextLines(benchmark::State& state) {
    appendChunks(state, Kind::Text);
}
// 160 chunks is 60 Hz at 20 MB/s of input; 16 paints ten times as often.
BENCHMARK(BM_HexLines)->Arg(16)->Arg(160);
BENCHMARK(BM_HexUnbrokenLine)->Arg(16)->Arg(160);
BENCHMARK(BM_TextLines)->Arg(16)->Arg(240);

// One 10 MiB burst from an empty view, as the end-to-end target states it; also reports the
// longest single step (one append, or one append and a repaint).
void BM_Burst10MiB(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const std::vector<QString> input = chunks(kind);
    const size_t total = (size_t(10) << 20) / kChunkBytes;
    auto view = shownView();
    double worstMs = 0;
    for (auto _ : state) {
        view->clear();
        QElapsedTimer step;
        for (size_t n = 1; n <= total; ++n) {
            step.start();
            view->appendText(input[n % input.size()]);
            if (n % 160 == 0) {
                view->viewport()->repaint();
            }
            worstMs = std::max(worstMs, step.nsecsElapsed() / 1e6);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total * kChunkBytes));
    state.counters["worst_step_ms"] = worstMs;
    state.counters["max_rss_MiB"] = maxRssMiB();
    state.counters["idle_rss_MiB"] = g_idleRssMiB;
}
BENCHMARK(BM_Burst10MiB)
    ->Arg(static_cast<int>(Kind::HexLines))
    ->Arg(static_cast<int>(Kind::HexUnbroken))
    ->Arg(static_cast<int>(Kind::Text))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    {
        auto view = shownView();
        view->viewport()->repaint();
        g_idleRssMiB = maxRssMiB();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
