# make demo : the sample hosts against the simulated server
# make test : builds everything and runs every test
# make build: builds only
# make fuzz : the longer hostile-answer campaign (FUZZ_SECONDS, FUZZ_SEED)
# Two Windows trees of the same sources: build/win (i686, the shipped 32-bit
# libraries) and build/win64 (x86_64, for machines that cannot execute
# 32-bit code). Both always build; the x86_64 tests always run, the i686
# tests wherever tools/can-run-32bit says that 32-bit code runs.
BUILD ?= build
JOBS ?= $(shell nproc)
WIN_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIMSERVER_EXE=$(abspath $(BUILD))/native/simserver

.PHONY: all deps build test demo bench fuzz clean

all: build

deps:
	@tools/install-deps

build: deps
	cmake -S simserver -B $(BUILD)/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD)/native -j $(JOBS)
	cmake -S . -B $(BUILD)/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake $(WIN_CONFIG) >/dev/null
	cmake --build $(BUILD)/win -j $(JOBS)
	cmake -S . -B $(BUILD)/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake $(WIN_CONFIG) >/dev/null
	cmake --build $(BUILD)/win64 -j $(JOBS)

# Every set runs, even after an earlier one failed; the run fails when any set
# failed. The two Wine sets run side by side, each in prefixes of its own.
test: build
	@tools/run-tests $(BUILD)

demo: build
	tools/run-demo $(BUILD)

bench: build
	tools/run-bench $(BUILD)

fuzz: build
	tools/run-fuzz $(BUILD)

clean:
	rm -rf $(BUILD)
