# make demo : the sample hosts against the simulated server
# make test : builds everything and runs every test
# make build: builds only
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo bench clean

all: build

deps:
	@tools/install-deps

build: deps
	cmake -S simserver -B $(BUILD)/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD)/native -j $(JOBS)
	cmake -S . -B $(BUILD)/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIMSERVER_EXE=$(abspath $(BUILD))/native/simserver >/dev/null
	cmake --build $(BUILD)/win -j $(JOBS)

test: build
	cd $(BUILD)/native && ctest --output-on-failure
	tools/make-prefix $(BUILD)/win/prefix-test $(BUILD)/win/test
	cd $(BUILD)/win && ctest --output-on-failure --repeat until-pass:2

demo: build
	tools/run-demo $(BUILD)

bench: build
	tools/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
