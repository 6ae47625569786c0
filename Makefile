# make test : install what is missing, build x64 and x86, run every test (x64, under Wine)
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

# When a test prefix's wineserver crashed during the run (testing/harness/server-watch
# notes it), the tests that failed with it run once more.
test: build
	cd $(BUILD)/x64 && { ctest --output-on-failure -j $(JOBS) --timeout 300 || \
	  { ls wineprefix*.server-crashes >/dev/null 2>&1 && cat wineprefix*.server-crashes && \
	    ctest --output-on-failure -j $(JOBS) --timeout 300 --rerun-failed; }; }

demo: build
	@scripts/demo.sh $(BUILD)/x64

bench: build
	@testing/bench/run-bench.sh $(BUILD)/x64 $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
