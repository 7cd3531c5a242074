# Front door: `make demo`, `make test`, `make build`, `make install PREFIX=...`,
# `make package` (the Debian packages plyx and plyx-emulator, into PACKAGE_DIR),
# `make fuzz` (every fuzz target built with clang and libFuzzer in FUZZ_BUILD_DIR, each run
# for FUZZ_SECONDS), `make check-format` (the tree against .clang-format, changing nothing).
# Each goal builds only the targets it needs. `make check-unity-off` proves that compiling in
# batches changes nothing (a build file by file in build-unity-off, with every suite).
BUILD_DIR ?= build
PREFIX ?= /usr/local
PACKAGE_DIR ?= $(BUILD_DIR)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
CMAKE_BUILD = cmake --build $(BUILD_DIR) -j $(JOBS) --target
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# Debian's clang 16: older ones lack what std::source_location needs.
FUZZ_CC ?= clang-16
FUZZ_CXX ?= clang++-16
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: all deps configure build test demo install package fuzz clean format check-format \
	check-unity-off

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@$(CMAKE_BUILD) plyx

# Batched files meet in one translation unit, so none may share a file-local name with a
# file of its target (a call could bind to a neighbour's helper): checked before building.
test: configure
	@python3 scripts/file-local-names $(BUILD_DIR)
	@$(CMAKE_BUILD) plyx_test_programs
	@bash scripts/run-tests $(BUILD_DIR)

demo: configure
	@$(CMAKE_BUILD) plyx plyx-emulator
	@bash scripts/demo $(BUILD_DIR)

install: configure
	@$(CMAKE_BUILD) plyx plyx_completions plyx_manual
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

package: configure
	@$(CMAKE_BUILD) plyx plyx-emulator plyx_completions plyx_manual
	@cd $(BUILD_DIR) && cpack -G DEB -B $(abspath $(PACKAGE_DIR))

fuzz:
	@bash scripts/install-deps fuzz
	@CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD_DIR) -DPLYX_FUZZ=ON -DPLYX_TESTS=OFF \
		-DPLYX_BENCH=OFF "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target plyx_fuzz_targets
	@bash fuzz/run-fuzz $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

check-unity-off: configure
	@JOBS=$(JOBS) bash scripts/check-unity-off $(BUILD_DIR) $(BUILD_DIR)-unity-off

format:
	@git ls-files -z '*.c' '*.cc' '*.h' | xargs -0 clang-format -i

check-format:
	@bash scripts/check-format

clean:
	@rm -rf $(BUILD_DIR)
