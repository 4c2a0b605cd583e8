# Vantor: `make run` and `make test` install what is missing, build and go.
.PHONY: deps build test run bench asan fuzz lint package clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev

test: build
	@ctest --preset dev -j $(JOBS)

run: build
	@if [ -x build/dev/bin/vantor ]; then build/dev/bin/vantor; else build/dev/bin/vantor-cli --help; fi

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@for b in build/release/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan -j $(JOBS)

# The speaker-file fuzzers for a bounded time (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# clang-tidy and cppcheck on src/, in build/tidy; fails on any finding.
lint: deps
	@scripts/static-analysis build/tidy

# A Debian package of the program in build/dev.
package: build
	@cd build/dev && cpack -G DEB

clean:
	rm -rf build
