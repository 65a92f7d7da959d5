# Entry points: `make check` (install, build, run every test), `make demo`, `make bench`,
# `make fuzz`. Only check, demo and deps install packages; the others use what is there, except
# bench/peer_bench.sh, which installs the other terminal programs it compares with when missing.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
FUZZ_SECONDS ?= 60
CHECK_FUZZ_SECONDS ?= 10
TRANSACTION_BENCH_SECONDS ?= 600
CMAKE_GEN := -G Ninja

.PHONY: all deps build check test asan fuzz-check bench fuzz clean format demo

all: build

deps:
	bash scripts/setup-deps

build:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORI_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# A simulated meter on a pseudo-terminal and the window connected to it.
demo: deps
	$(MAKE) build
	bash scripts/demo $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The GUI-free code again under AddressSanitizer and UBSan.
asan:
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVANTORI_WERROR=ON \
	      -DVANTORI_SANITIZE=ON -DVANTORI_GUI=OFF -DVANTORI_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Each libFuzzer target for a short while; a finding fails the run.
fuzz-check:
	cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_CXX_COMPILER=clang++ -DVANTORI_FUZZ=ON -DVANTORI_FUZZ_SECONDS=$(CHECK_FUZZ_SECONDS)
	cmake --build build-fuzz -j $(JOBS)
	ctest --test-dir build-fuzz --output-on-failure -j $(JOBS)

# Installs first, then runs the three builds one after the other.
check: deps
	$(MAKE) test
	$(MAKE) asan
	$(MAKE) fuzz-check

fuzz:
	$(MAKE) fuzz-check CHECK_FUZZ_SECONDS=$(FUZZ_SECONDS)

bench:
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTORI_GUI=ON -DVANTORI_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/protocol_bench
	./build-bench/bench/receiveview_bench
	./build-bench/bench/terminal_bench
	./build-bench/bench/net_bench
	./build-bench/bench/transaction_bench --seconds $(TRANSACTION_BENCH_SECONDS)
	bash bench/discover_bench.sh build-bench
	bash bench/peer_bench.sh build-bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-fuzz build-bench
