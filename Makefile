# User commands: make run | make test | make sample | make bench
#   make test SAN=1   the fast unit tests in an address/undefined-behaviour sanitizer build
#   make test TSAN=1  the tests of loading, resolving and saving on several threads in a thread sanitizer build
#   make fuzz         each fuzz target for a bounded time (clang's libFuzzer, with the
#                     address and undefined-behaviour sanitizers)
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 20

ifeq ($(SAN),1)
BUILD       ?= build-san
BUILD_TYPE  ?= Debug
CMAKE_EXTRA += -DKOSTREL_SANITIZE=ON
CTEST_EXTRA += -L unit
else ifeq ($(TSAN),1)
BUILD       ?= build-tsan
BUILD_TYPE  ?= RelWithDebInfo
CMAKE_EXTRA += -DKOSTREL_SANITIZE_THREAD=ON -DKOSTREL_GUI=OFF
CTEST_EXTRA += -R "^(ParallelLoad|LargeLoad|ActorsReadAhead|LightsReadAhead|DataHandlerLoad|UnreadRecord|Warnings|ObjectKindsLoad|ResolveOrder|ParallelWork|BlockWriter|LooseFileStream|VRK3File|SaveTest|ObjectIDMapLargePieces|UseCountTally|ObjectKindRuns|RecordHeaderWalk|ObjectList)\."
# A test that ends the program on purpose in the middle of a load leaves the
# loading threads to the system, which is no fault.
TEST_ENV    := TSAN_OPTIONS=report_thread_leaks=0
else
BUILD       ?= build
BUILD_TYPE  ?= RelWithDebInfo
endif

SAMPLE := sample

.PHONY: run test sample bench fuzz deps configure build clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) $(CTEST_EXTRA)

sample: build
	@$(BUILD)/tools/make-sample-data/make-sample-data $(SAMPLE)
	@$(BUILD)/tools/pack-archive/pack-archive "$(SAMPLE)/Data Files/Quenlith.zva" "$(SAMPLE)/Data Files" Meshes Textures Icons

run: sample
	@cd $(SAMPLE) && ../$(BUILD)/shell/kostrel

bench: deps
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-release -j $(JOBS) --target benchmarks
	@for b in build-release/bench/bench_*; do echo "== $$b"; tools/with-xvfb.sh $$b || exit 1; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKOSTREL_FUZZ=ON -DKOSTREL_SANITIZE=ON -DKOSTREL_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@bash tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-san build-tsan build-release build-fuzz
