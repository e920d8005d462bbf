# Thin wrapper around CMake: `make`, `make run`, `make test`, `make install`.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# make test runs the suite, then the same suite under the sanitizers; SANITIZE=0 skips that.
SANITIZE ?= 1

.PHONY: all build run test install clean bench fuzz sanitize

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd demo && ../$(BUILD)/mirdan

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
ifneq ($(SANITIZE),0)
	$(MAKE) sanitize
endif

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) build-sanitize build-bench build-fuzz

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DMIRDAN_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, from the seeds in tests/fuzz/corpus (clang's libFuzzer).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = text_reader index_round_trip index_readers note_records command_loop one_walk_search text_classifier
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DMIRDAN_FUZZ=ON -DMIRDAN_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)
	mkdir -p build-fuzz/crashes
	for t in $(FUZZ_TARGETS); do \
	    mkdir -p build-fuzz/corpus/$$t && \
	    build-fuzz/tests/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	        -artifact_prefix=$(CURDIR)/build-fuzz/crashes/$$t- $(CURDIR)/build-fuzz/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t \
	        || exit 1; \
	done

# Benchmarks in their own Release build: the micro-benchmarks of the hot loops, then the
# whole-process comparisons with wc, cat and grep (bench/run_bench.py, about two minutes;
# the corpus is generated once into build-bench/bench-work). BENCH_RUNS runs of each side.
# BENCH_BEFORE=path/to/an/earlier/mirdan runs that build as a third side of every row.
BENCH_RUNS ?= 7
BENCH_BEFORE ?=
bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRDAN_BENCH=ON \
	      -DMIRDAN_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target mirdan micro_benchmarks measure
	python3 bench/run_bench.py --mirdan build-bench/mirdan --measure build-bench/bench/measure \
	    --work build-bench/bench-work --runs $(BENCH_RUNS) --corpus-only
	build-bench/bench/micro_benchmarks build-bench/bench-work/corpus/T02.TXT
	python3 bench/run_bench.py --mirdan build-bench/mirdan --measure build-bench/bench/measure \
	    --work build-bench/bench-work --runs $(BENCH_RUNS) $(if $(BENCH_BEFORE),--before $(BENCH_BEFORE))
