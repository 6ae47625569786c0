# make test : install what is missing, build x64 and x86, run every test of x64 and the x86
#             set (under Wine; the x86 set where 32-bit programs can run)
# make demo : the suite's main job
# make bench: the event-path benchmark under Wine (several minutes, not part of make test)
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: all setup configure build templates test test-x64 test-x86 demo bench clean

all: build

setup:
	@scripts/setup.sh

# Each tree is generated for Ninja, which compiles a target's sources while what it
# links is still being built and adds little of its own per step. A tree generated for
# another generator is made anew.
$(BUILD)/%/build.ninja:
	@rm -rf $(BUILD)/$*/CMakeCache.txt $(BUILD)/$*/CMakeFiles
	cmake -G Ninja -S . -B $(BUILD)/$* -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$*.cmake -DCMAKE_BUILD_TYPE=Release

configure: setup
	@$(MAKE) --no-print-directory -j 2 $(BUILD)/x64/build.ninja $(BUILD)/x86/build.ninja

# Both builds side by side, each with JOBS jobs (Ninja takes no part in make's job
# server), so one build's last links overlap the other's compiles.
build: configure
	@$(MAKE) --no-print-directory -j 2 build-x64 build-x86

build-%:
	@ninja -C $(BUILD)/$* -j $(JOBS)

# The templates of the test prefixes (testing/harness/prefix-template), made while the
# builds run instead of by the first test: the x86 one only where the x86 set can run.
templates:
	@testing/harness/prefix-template $(BUILD)/x64/wineprefix-template-x64 x64
	@if scripts/x86-check >/dev/null; then \
	  testing/harness/prefix-template $(BUILD)/x86/wineprefix-template-x86 x86; fi

# ctest with the rerun of failures caused by a crashed wineserver: when a test prefix's
# wineserver crashed during the run (testing/harness/server-watch notes it beside the
# prefix), the tests that failed run once more. $(1): the tests (ctest options).
ctest_run = { ctest --output-on-failure -j $(JOBS) --timeout 300 $(1) || \
  { ls wineprefix*.server-crashes >/dev/null 2>&1 && cat wineprefix*.server-crashes && \
    ctest --output-on-failure -j $(JOBS) --timeout 300 --rerun-failed; }; }

# Every test of the x64 build, then the x86 set (test-x86), even when an x64 test failed.
# (Run beside the x64 tests, the set's emulated programs slowed the longest x64 tests by
# about 40 %, which won nothing and made the run's time vary.)
test: configure
	@$(MAKE) --no-print-directory -j 3 build-x64 build-x86 templates
	@$(MAKE) --no-print-directory test-x64; x64=$$?; \
	  $(MAKE) --no-print-directory test-x86; x86=$$?; [ $$x64 = 0 ] && [ $$x86 = 0 ]

test-x64:
	cd $(BUILD)/x64 && $(call ctest_run,)

# The x86 set (label x86, cmake/X86Tests.cmake) under Wine's 32-bit loader where 32-bit
# programs can run, natively or emulated (see scripts/setup.sh); elsewhere a line says
# why it did not run. Needs both builds.
test-x86:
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
