# Velora: `make run` builds and starts Velora; `make test` builds and runs every test.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The test builds keep line tables only: enough for every stack trace a failing test or a
# sanitizer prints, and far less for the compiler and the linker to write.
LINES_ONLY = "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1" \
             "-DCMAKE_CXX_FLAGS_DEBUG=-g1" "-DCMAKE_C_FLAGS_DEBUG=-g1"
# The fuzzers are built as libFuzzer's own guide builds them (-O1 with line tables): sooner built,
# and the sanitizers' checks cost more than the optimizer wins.
FUZZ_FLAGS = "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1"

# Ninja keeps every core busy across the many targets, where make waits at each target's end. A
# build folder made before keeps the generator it was made with.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

export QT_QPA_PLATFORM ?= offscreen

.PHONY: deps deps-run programs run velresp test test-main test-asan test-fuzz bench clean

deps:
	@bash tools/install-deps.sh test

deps-run:
	@bash tools/install-deps.sh run

# The two programs alone: no tests, no benchmarks, so a user sees Velora soonest.
programs: deps-run
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) $(CMAKE_FLAGS) -DVELORA_TESTS=OFF -DVELORA_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target velora velresp help_pages

run: programs
	env -u QT_QPA_PLATFORM ./$(BUILD)/bin/velora

velresp: programs
	env -u QT_QPA_PLATFORM ./$(BUILD)/bin/velresp

test: deps test-main test-asan test-fuzz

test-main:
	@echo "== test-main: build and run every test program ($$(date +%T))"
	bash tools/check-format.sh
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) $(CMAKE_FLAGS) $(LINES_ONLY) -DVELORA_WERROR=ON -DVELORA_TESTS=ON -DVELORA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	@echo "== test-asan: the same under AddressSanitizer and UBSan ($$(date +%T))"
	cmake -S . -B $(ASAN_BUILD) $(call generator,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug $(LINES_ONLY) -DVELORA_WERROR=ON -DVELORA_SANITIZE=ON -DVELORA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-fuzz:
	@echo "== test-fuzz: every fuzzer for $(FUZZ_SECONDS) s ($$(date +%T))"
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(call generator,$(FUZZ_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(FUZZ_FLAGS) -DVELORA_FUZZ=ON -DVELORA_TESTS=OFF -DVELORA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)
	@echo "== done ($$(date +%T))"

bench: deps
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) $(CMAKE_FLAGS) -DVELORA_TESTS=ON -DVELORA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bin/velora_bench_tables

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
