# make test : install what is missing, build x64 and x86, run every test of x64 and the x86
#             set (under Wine; the x86 set where 32-bit programs can run)
# make demo : the suite's main job
# make bench: the event-path benchmark under Wine (several minutes, not part of make test)
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: all setup configure build test demo bench clean

all: build

setup:
	@scripts/setup.sh

$(BUILD)/%/CMakeCache.txt:
	cmake -S . -B $(BUILD)/$* -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$*.cmake -DCMAKE_BUILD_TYPE=Release

configure: setup $(BUILD)/x64/CMakeCache.txt $(BUILD)/x86/CMakeCache.txt

build: configure
	cmake --build $(BUILD)/x64 -j $(JOBS)
	cmake --build $(BUILD)/x86 -j $(JOBS)

# ctest with the rerun of failures caused by a crashed wineserver: when a test prefix's
# wineserver crashed during the run (testing/harness/server-watch notes it beside the
# prefix), the tests that failed run once more. $(1): the tests (ctest options).
ctest_run = { ctest --output-on-failure -j $(JOBS) --timeout 300 $(1) || \
  { ls wineprefix*.server-crashes >/dev/null 2>&1 && cat wineprefix*.server-crashes && \
    ctest --output-on-failure -j $(JOBS) --timeout 300 --rerun-failed; }; }

# Every test of the x64 build; then the x86 set (label x86, cmake/X86Tests.cmake) under
# Wine's 32-bit loader where 32-bit programs can run, natively or emulated (see
# scripts/setup.sh); elsewhere a line says why it did not run.
test: build
	cd $(BUILD)/x64 && $(call ctest_run,)
	@if reason=$$(scripts/x86-check); then \
	  echo "x86: running the x86 set under Wine's 32-bit loader"; \
	  threads=$$(scripts/x86-check --threads) || \
	    echo "x86: its tests with threads in 32-bit processes are skipped ($$threads)"; \
	  cd $(BUILD)/x86 && $(call ctest_run,-L x86); \
	else \
	  echo "x86: not run ($$reason)"; \
	fi

demo: build
	@scripts/demo.sh $(BUILD)/x64

bench: build
	@testing/bench/run-bench.sh $(BUILD)/x64 $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
