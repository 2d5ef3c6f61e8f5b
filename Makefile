# The two commands of the README: `make run` starts Skemo, `make test` builds and runs every test.
# Both install what the build needs first (scripts/install-deps does nothing when all is present).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/app/skemo

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target bench

# Every fuzz target on its seed corpus for FUZZ_SECONDS (30 by default); see scripts/fuzz.
fuzz: deps
	@scripts/fuzz

clean:
	@rm -rf $(BUILD_DIR)
