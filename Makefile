# The front door. Every target first installs the Debian packages it needs that are missing.
#   make demo        build everything optimized and run the examples
#   make test        sanitizer build (address, undefined) and the whole test suite, then a
#                    small ThreadSanitizer build of the tests labelled tsan
#   make test-aarch64  cross build for 64-bit Arm, tests under qemu
#   make test-tsan   ThreadSanitizer build and the whole test suite (not in CI)
#   make abi-lists   rewrite the committed lists of exported symbols from the dev and aarch64 builds
#   make test-exhaustive  every 32-bit float through to_chars and from_chars (long; not in CI)
#   make bench       benchmarks side by side with the peer libraries, as ratios
#   make fuzz        every libFuzzer target for FUZZ_SECONDS over its seed corpus
#   make install PREFIX=/some/where
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_MAXSIZE ?= 5G

PACKAGES = cmake/ensure-packages.sh
LISTS = cmake/packages

.PHONY: demo test test-aarch64 test-tsan abi-lists test-exhaustive bench fuzz install clean

demo:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/demo.txt
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cmake --build --preset release --target demo

test:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/test.txt
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev
	cmake --preset tsan-tests
	cmake --build --preset tsan-tests -j $(JOBS)
	ctest --preset tsan-tests

test-aarch64:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/test.txt $(LISTS)/aarch64.txt
	cmake --preset aarch64
	cmake --build --preset aarch64 -j $(JOBS)
	ctest --preset aarch64

test-tsan:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/test.txt
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

abi-lists:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/test.txt $(LISTS)/aarch64.txt
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target update-abi-lists
	cmake --preset aarch64
	cmake --build --preset aarch64 -j $(JOBS) --target update-abi-lists

test-exhaustive:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/test.txt
	cmake --preset release -B build/exhaustive -DQUARN_BUILD_TESTS=ON -DQUARN_EXHAUSTIVE_TESTS=ON
	cmake --build build/exhaustive -j $(JOBS) --target charconv_exhaustive_float_test
	ctest --test-dir build/exhaustive -L exhaustive --output-on-failure --timeout 14400

bench:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/bench.txt
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	python3 bench/run.py build/bench

fuzz:
	@$(PACKAGES) $(LISTS)/build.txt $(LISTS)/fuzz.txt
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	sh fuzz/run.sh build/fuzz/fuzzers.txt $(FUZZ_SECONDS)

install:
	@$(PACKAGES) $(LISTS)/build.txt
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release --prefix $(PREFIX)

clean:
	rm -rf build
