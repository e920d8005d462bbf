# Thin wrapper around CMake: `make`, `make run`, `make test`, `make install`, `make uninstall`,
# `make package`.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# make test runs the suite, then the same suite under the sanitizers; SANITIZE=0 skips that.
SANITIZE ?= 1
comma := ,

.PHONY: all build run test test-packages install uninstall clean bench fuzz sanitize sanitize-threads package FORCE

all: build

# A build folder keeps the options it was configured with in configure-flags. The stamp is
# rewritten only when they change, and then the folder is configured afresh (its cache removed
# first, so that an option taken out of CMAKE_FLAGS goes back to its default). The options
# reach the stamp through the environment, so no quoting in them can break the comparison.
# $(call configured,FOLDER,OPTIONS) gives the rules for FOLDER/CMakeCache.txt.
define configured
$(1)/configure-flags: export CONFIGURE_OPTIONS = $(2)
$(1)/configure-flags: FORCE
	@mkdir -p $(1)
	@printf '%s\n' "$$$$CONFIGURE_OPTIONS" | cmp -s - $$@ || printf '%s\n' "$$$$CONFIGURE_OPTIONS" > $$@
$(1)/CMakeCache.txt: $(1)/configure-flags
	rm -f $$@
	cmake -S . -B $(1) -G Ninja $(2)
endef
$(eval $(call configured,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)))
$(eval $(call configured,build-sanitize,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIRDAN_SANITIZE=address$(comma)undefined $(CMAKE_FLAGS)))
$(eval $(call configured,build-tsan,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRDAN_SANITIZE=thread $(CMAKE_FLAGS)))
$(eval $(call configured,build-package,-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) -DMIRDAN_TESTS=OFF))

# The program alone; the test suite is built by make test.
build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target mirdan

run: build
	cd demo && ../$(BUILD)/mirdan

test: test-packages $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
ifneq ($(SANITIZE),0)
	$(MAKE) sanitize
endif

# The test suite renders what a terminal shows with libvterm (Debian libvterm-dev, found through
# pkg-config). Where either is missing it is installed, when this runs as root with apt-get (as
# CI does on a fresh machine); elsewhere the line says what to install.
TEST_PACKAGES = libvterm-dev pkg-config
test-packages:
	@{ command -v pkg-config >/dev/null && pkg-config --exists vterm; } || \
	{ [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null && \
	  { apt-get install -y -qq $(TEST_PACKAGES) >/dev/null 2>&1 || \
	    { apt-get update -qq && apt-get install -y -qq $(TEST_PACKAGES); }; }; } || \
	{ echo "make test needs: sudo apt-get install $(TEST_PACKAGES)"; exit 1; }

# The program, its manual page, its copyright file and changelog under PREFIX (the folders of
# GNUInstallDirs: bin, share/man/man1, share/doc/mirdan); DESTDIR=/some/root stages them under
# that root instead. Each file written, DESTDIR and all, is listed in $(BUILD)/installed_files.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"
	awk 'BEGIN { root = ENVIRON["DESTDIR"] } { print root $$0 }' \
	    $(BUILD)/install_manifest.txt > $(BUILD)/installed_files

# Removes the files the last `make install` from $(BUILD) wrote, as $(BUILD)/installed_files
# lists them (so no DESTDIR is needed here), and the folder share/doc/mirdan if left empty.
uninstall:
	cmake -DLIST=$(abspath $(BUILD))/installed_files -P cmake/uninstall.cmake

clean:
	rm -rf $(BUILD) build-sanitize build-tsan build-bench build-fuzz build-package

# A Debian package of the program, its manual page, its copyright file and changelog, built
# without the tests in build-package/ (install it with dpkg -i build-package/mirdan_*.deb).
# Every time in it is SOURCE_DATE_EPOCH, by default the last commit's: two packages of one
# commit are the same bytes (cmake/stage_package.cmake).
package: build-package/CMakeCache.txt
	cmake --build build-package -j $(JOBS)
	rm -f build-package/mirdan_*.deb   # one package in the folder: the one just built
	cd build-package && cpack -G DEB

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: build-sanitize/CMakeCache.txt
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize-threads

# ThreadSanitizer over the tests that run the threads in-process (the builds, walks and hits made
# ahead, the result text's writer, the command line's ordered work), each test program at once,
# without address space randomisation, which the sanitizer's fixed shadow memory cannot always
# live with (setarch -R). A report fails the program that met it.
TSAN_TESTS = system files search command_loop command_line
sanitize-threads: build-tsan/CMakeCache.txt
	cmake --build build-tsan -j $(JOBS) $(foreach t,$(TSAN_TESTS),--target $(t)_tests)
	@failed=""; for t in $(TSAN_TESTS); do \
	    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" setarch $$(uname -m) -R \
	        build-tsan/$${t}_tests --gtest_brief=1 > build-tsan/$${t}_tests.log 2>&1 & \
	    eval "pid_$${t}=$$!"; done; \
	for t in $(TSAN_TESTS); do eval "wait \$$pid_$${t}" || failed="$$failed $$t"; done; \
	for t in $$failed; do echo "ThreadSanitizer: $${t}_tests failed:"; tail -n 60 build-tsan/$${t}_tests.log; done; \
	[ -z "$$failed" ] && echo "ThreadSanitizer: $(TSAN_TESTS) passed"

# Each fuzz target for FUZZ_SECONDS, from the seeds in tests/fuzz/corpus (clang's libFuzzer).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = text_reader index_round_trip index_readers note_records command_loop one_walk_search text_classifier text_layout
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

# Benchmarks in their own Release build: the micro-benchmarks of the hot loops (Google Benchmark,
# Debian libbenchmark-dev), then the whole-process comparisons with cat, wc, grep and ripgrep
# (Debian ripgrep; without it the bench says so and leaves its columns out), and with a program
# that only writes the bytes MIRDAN wrote (bench/write_floor, its floor), on two corpora, the
# project's own and an English-like one (bench/run_bench.py, about six minutes on 15 idle
# cores; the corpora, about 550 MB each and a text of 1 GiB made from each, are generated once
# into build-bench/bench-work, in a minute or two). BENCH_RUNS runs of each side; the tables go
# to build-bench/bench-work/results.md.
# BENCH_CORPUS=today or BENCH_CORPUS=english runs one corpus only. BENCH_SHRINK=16 divides every
# text's size by 16: a quick check of the harness, not a measurement.
# BENCH_BEFORE=path/to/an/earlier/mirdan runs that build as one more side of every row.
# BENCH_ONLY="large rare" runs only those rows (the keys of run_bench.py --only).
BENCH_RUNS ?= 7
BENCH_BEFORE ?=
BENCH_CORPUS ?=
BENCH_SHRINK ?= 1
BENCH_ONLY ?=
bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRDAN_BENCH=ON \
	      -DMIRDAN_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS) --target mirdan micro_benchmarks measure write_floor
	python3 -B bench/run_bench.py --mirdan build-bench/mirdan --measure build-bench/bench/measure \
	    --work build-bench/bench-work --runs $(BENCH_RUNS) --shrink $(BENCH_SHRINK) \
	    --micro build-bench/bench/micro_benchmarks $(foreach c,$(BENCH_CORPUS),--corpus $(c)) \
	    $(if $(BENCH_BEFORE),--before $(BENCH_BEFORE)) $(foreach o,$(BENCH_ONLY),--only $(o))
