// The reading strip's cost per reply: a judged scan-data reply read under a profile and told
// in the strip (its words built, the label's text set), then the strip painted, as the window
// does for every reply. At 100 polls a second the strip's share of a core is 100 × this.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>

#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"
#include "reading/ReadingStrip.h"

namespace {

// Scan data from the meter at 5 in VN-RS485 mode: measurement 1387, point code 2, range 0.
vantori::Transaction ScanReply() {
    using namespace std::chrono_literals;
    const uint8_t request[] = {0xAA, 0x55, 0x04, 0xFE, 0x05, 0x80, 0x01, 0x87};
    const uint8_t reply[] = {0xAA, 0x55, 0x0A, 0xF3, 0x05, 0xFE, 0x6B,
                             0x05, 0x00, 0x00, 0x02, 0x00, 0x02, 0x72};
    vantori::TransactionTracker tracker;
    tracker.OnSent(request, vantori::InterfaceMode::MODE_RS485, 0ms);
    tracker.OnReceived(reply, 12ms);
    tracker.Settle(20ms);
    return tracker.TakeCompleted().at(0);
}

std::unique_ptr<reading::ReadingStrip> ShownStrip() {
    auto strip = std::make_unique<reading::ReadingStrip>(
        [](const vantori::Transaction&) { return QStringLiteral("扫描数据"); }, nullptr);
    vantori::MeterProfile profile = vantori::GenericProfile();
    profile.pointRule = vantori::PointRule::PMinusOne;
    profile.varno.push_back({vantori::VarnoReplyKind::Scan, "point", 4, 1,
                             vantori::ByteOrder::LittleEndian, false,
                             vantori::FieldMeaning::Point});
    strip->SetProfile(profile);
    strip->resize(600, strip->height());
    strip->show();
    return strip;
}

void BM_StripShowsAReply(benchmark::State& state) {
    const vantori::Transaction t = ScanReply();
    auto strip = ShownStrip();
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        strip->Show(t, QStringLiteral("/dev/ttyUSB0"), vantori::Language::Chinese);
        if (paint)
            strip->repaint();
    }
    if (!strip->LastReading().scaled)
        state.SkipWithError("the reply gave no reading");
}
// 0: the words and the text only; 1: painted as well.
BENCHMARK(BM_StripShowsAReply)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
