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

test: build
	cd $(BUILD)/x64 && ctest --output-on-failure -j $(JOBS) --timeout 300

demo: build
	@scripts/demo.sh $(BUILD)/x64

bench: build
	@testing/bench/run-bench.sh $(BUILD)/x64 $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
