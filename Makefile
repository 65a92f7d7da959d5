# Entry points: `make check` (install, build, run every test, check the package), `make demo`,
# `make package`, `make bench`, `make fuzz`. Only check, demo and deps install packages (check
# also installs the package it built); the others use what is there, except
# bench/peer_bench.sh, which installs the other terminal programs it compares with when missing.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
FUZZ_SECONDS ?= 60
CHECK_FUZZ_SECONDS ?= 10
TRANSACTION_BENCH_SECONDS ?= 600
CMAKE_GEN := -G Ninja

# Tests mostly wait on timers, ports and child processes: CTest runs more of them than there
# are cores. Fuzzers keep a core busy and run apart, one per core.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 4 )))
# Every tree combines each target's sources into a few files: a full build parses each header
# a few times instead of once per source.
COMMON_FLAGS := -DVANTORI_WERROR=ON -DCMAKE_UNITY_BUILD=ON
# The sanitizer tree: clang, AddressSanitizer and UBSan over the GUI-free code and its tests,
# and the libFuzzer targets in the same build.
SAN_FLAGS := -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" -DCMAKE_CXX_COMPILER=clang++ \
             -DVANTORI_FUZZ=ON -DVANTORI_GUI=OFF -DVANTORI_BENCH=OFF

.PHONY: all deps build check test package package-check san format-check bench fuzz clean format demo \
        windows windows-dist windows-check window-includes

all: build

deps:
	bash scripts/setup-deps

# The benchmarks are built by `make bench` in a tree of their own.
build:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(COMMON_FLAGS) -DVANTORI_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

# A simulated meter on a pseudo-terminal and the window connected to it; installs only what
# building and running the window need.
demo:
	bash scripts/setup-deps --demo
	$(MAKE) build
	bash scripts/demo $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

# The Debian package of the main tree: $(BUILD)/vantori_VERSION_ARCH.deb.
package: build
	rm -f $(BUILD)/vantori_*.deb
	cd $(BUILD) && cpack -G DEB

# The package as a user gets it: lintian (an error fails), installed with apt, the installed
# programs' --version and manual pages. Reuses the main tree, which `test` has built.
package-check: package
	bash scripts/package-check $(BUILD)

# The GUI-free code under the sanitizers: each fuzzer for CHECK_FUZZ_SECONDS (a finding fails
# the run), then the tests.
san:
	cmake -S . -B build-san $(CMAKE_GEN) $(COMMON_FLAGS) $(SAN_FLAGS) \
	      -DVANTORI_FUZZ_SECONDS=$(CHECK_FUZZ_SECONDS)
	cmake --build build-san -j $(JOBS)
	ctest --test-dir build-san --output-on-failure -j $(JOBS) -L fuzz
	ctest --test-dir build-san --output-on-failure -j $(TEST_JOBS) -LE fuzz

# The formatting rule of the root .clang-format, checked without changing a file.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# Installs first, checks the formatting and the window's includes, then the main tree, its
# package, the sanitizer tree and the Windows tools under Wine.
check: deps
	$(MAKE) format-check
	$(MAKE) window-includes
	$(MAKE) test
	$(MAKE) package-check
	$(MAKE) san
	$(MAKE) windows-check

# Only the fuzzers, each for FUZZ_SECONDS, in the sanitizer tree.
fuzz:
	cmake -S . -B build-san $(CMAKE_GEN) $(COMMON_FLAGS) $(SAN_FLAGS) \
	      -DVANTORI_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build build-san -j $(JOBS)
	ctest --test-dir build-san --output-on-failure -j $(JOBS) -L fuzz

bench:
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTORI_GUI=ON -DVANTORI_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/protocol_bench
	./build-bench/bench/receiveview_bench
	./build-bench/bench/reading_bench
	./build-bench/bench/overview_bench
	./build-bench/bench/terminal_bench
	./build-bench/bench/net_bench
	./build-bench/bench/transaction_bench --seconds $(TRANSACTION_BENCH_SECONDS)
	bash bench/discover_bench.sh build-bench
	bash bench/modbus_tcp_bench.sh build-bench
	bash bench/peer_bench.sh build-bench

# The window and the headless tools for 64-bit Windows in a tree of their own, cross-built with
# mingw-w64: vantori.exe against the Windows build kit's Qt DLLs (WINDOWS_KIT, unpacked into the
# tree once), vantori-cli.exe and vantori-sim.exe linked statically, and the tests, all in
# $(WIN_BUILD)/bin beside the DLLs they load.
WIN_BUILD ?= build-windows
WINDOWS_KIT ?= $(lastword $(shell ls -v $(CURDIR)/../shared/windows/vantori-windows-kit-*.tar.xz 2> /dev/null))
WIN_KIT := $(CURDIR)/$(WIN_BUILD)/kit
WIN_ENV := PKG_CONFIG_LIBDIR=$(WIN_KIT)/lib/pkgconfig
WIN_FLAGS := -DCMAKE_TOOLCHAIN_FILE=$(WIN_KIT)/lib/cmake/Qt6/qt.toolchain.cmake \
             -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
             -DCMAKE_BUILD_TYPE=Release -DVANTORI_GUI=ON -DVANTORI_MQTT=ON -DVANTORI_BENCH=OFF \
             -DVANTORI_LLD=OFF
# The cross build is most of windows-check's time: ccache, where the machine has it.
ifneq ($(shell command -v ccache),)
WIN_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
endif
windows:
	bash scripts/windows-use-kit "$(WINDOWS_KIT)" $(WIN_KIT)
	$(WIN_ENV) cmake -S . -B $(WIN_BUILD) $(CMAKE_GEN) $(COMMON_FLAGS) $(WIN_FLAGS)
	$(WIN_ENV) cmake --build $(WIN_BUILD) -j $(JOBS)

# The Windows distribution: $(WIN_BUILD)/dist/Vantori/, its zip vantori-VERSION-x64.zip and the
# per-user installer vantori-VERSION-setup-x64.exe (NSIS), both in $(WIN_BUILD).
windows-dist: windows
	bash scripts/windows-dist $(WIN_BUILD)

# The Windows build under Wine: the protocol and window tests, the cli's e2e tests of the main
# tree (built by `make test`) against vantori-sim through Wine's COM ports and against ser2net;
# then, in a Wine prefix of its own, the installer installed, run and uninstalled (after the
# e2e tests, whose short reply waits a second Wine beside them can make them miss).
windows-check: windows-dist
	bash scripts/windows-check $(BUILD) $(WIN_BUILD)
	bash scripts/windows-install-check $(WIN_BUILD)

# The window's layers include no POSIX header outside a platform block.
window-includes:
	python3 scripts/check-window-includes

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-san build-bench build-windows
