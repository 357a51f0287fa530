# make demo : the sample hosts against the simulated server
# make test : builds everything and runs every test
# make build: builds only
# Two Windows trees of the same sources: build/win (i686, the shipped 32-bit
# libraries) and build/win64 (x86_64, for machines that cannot execute
# 32-bit code). Both always build; the x86_64 tests always run, the i686
# tests wherever tools/can-run-32bit says that 32-bit code runs.
BUILD ?= build
JOBS ?= $(shell nproc)
WIN_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIMSERVER_EXE=$(abspath $(BUILD))/native/simserver

.PHONY: all deps build test demo bench clean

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
# failed. The Wine sets run one test at a time, each set in a prefix of its own.
test: build
	@rc=0; native=passed; x86_64=passed; i686=passed; \
	echo "== native set: the simulated server"; \
	(cd $(BUILD)/native && ctest --output-on-failure) || { native=failed; rc=1; }; \
	echo "== x86_64 set: $(BUILD)/win64 under 64-bit Wine"; \
	if tools/make-prefix $(BUILD)/win64/prefix-test $(BUILD)/win64/test; then \
	  (cd $(BUILD)/win64 && ctest --output-on-failure) || { x86_64=failed; rc=1; }; \
	else x86_64="failed: its prefix could not be made"; rc=1; fi; \
	if why=$$(tools/can-run-32bit); then \
	  echo "== i686 set: $(BUILD)/win under 32-bit Wine ($$why)"; \
	  if tools/make-prefix $(BUILD)/win/prefix-test $(BUILD)/win/test; then \
	    (cd $(BUILD)/win && ctest --output-on-failure) || { i686=failed; rc=1; }; \
	  else i686="failed: its prefix could not be made"; rc=1; fi; \
	else i686="not run: this machine $$why"; fi; \
	echo "== test sets"; \
	echo "native set: $$native"; echo "x86_64 set: $$x86_64"; echo "i686 set: $$i686"; \
	exit $$rc

demo: build
	tools/run-demo $(BUILD)

bench: build
	tools/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
