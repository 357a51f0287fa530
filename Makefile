# make demo : the sample hosts against the simulated server
# make test : builds everything and runs every test
# make build: builds only
# make fuzz : the longer hostile-answer campaign (FUZZ_SECONDS, FUZZ_SEED)
# JOBS=N    : the build runs N compiles at a time (default: every processor)
# Two Windows trees of the same sources: build/win (i686, the shipped 32-bit
# libraries) and build/win64 (x86_64, for machines that cannot execute
# 32-bit code). Both always build; the x86_64 tests always run, the i686
# tests wherever tools/can-run-32bit says that 32-bit code runs.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo bench fuzz clean

all: build

deps:
	@tools/install-deps

# The build's output goes to $(BUILD)/build.log; it ends with one line, or
# with the end of the log when a step failed (tools/run-build).
build: deps
	@tools/run-build $(BUILD) $(JOBS)

# Every set runs, even after an earlier one failed; the run fails when any set
# failed. The two Wine sets run side by side, each in prefixes of its own.
test: build
	@tools/run-tests $(BUILD)

demo: build
	@tools/run-demo $(BUILD)

bench: build
	tools/run-bench $(BUILD)

fuzz: build
	tools/run-fuzz $(BUILD)

clean:
	rm -rf $(BUILD)
