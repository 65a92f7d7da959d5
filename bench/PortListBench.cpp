// What reading the port list costs: the system's serial ports with their descriptions, makers
// and serial numbers, as the window reads them every 2 s while no port is open and whenever
// its list opens. On Linux each reading walks the tty class in sysfs (or asks udev), so the
// figure grows with the machine's tty devices; the run prints how many ports it found.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "serial/SerialLine.h"

namespace {

void BM_AvailablePortInfos(benchmark::State& state) {
    qsizetype ports = 0;
    for (auto _ : state) {
        const auto infos = vantori::SerialLine::AvailablePortInfos();
        ports = infos.size();
        benchmark::DoNotOptimize(infos.data());
    }
    state.counters["ports"] = static_cast<double>(ports);
}
BENCHMARK(BM_AvailablePortInfos)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
