# Set-up commands for a fresh Debian 12 machine. Each installs what is missing first.
#   make build   builds the program (build/purgavia)
#   make test    builds every backend and runs every test
#   make run     builds and starts the program on its default machine folder
#   make bench   runs the benchmarks under bench/
#   make package builds the Debian package (build/purgavia_<version>_<arch>.deb)
#   make fuzz    builds the fuzz targets (clang, libFuzzer) and runs each for FUZZ_SECONDS

JOBS ?= 2
# make fuzz: seconds per target, and how many targets run at the same time.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

.PHONY: all deps deps-test deps-fuzz build build-native build-asan build-windows test run bench package fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh build

deps-test:
	@bash scripts/install-deps.sh test

deps-fuzz:
	@bash scripts/install-deps.sh fuzz

build: build-native build-windows

build-native: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The Windows deliverables (build-win32: i686, what Windows users run) and the same
# sources built for x86-64 (build-win64), which the tests run under Wine.
build-windows: deps
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 -j $(JOBS)
	cmake --preset win64 >/dev/null
	cmake --build --preset win64 -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test: deps-test build build-asan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

run: build-native
	bash scripts/run.sh

package: build-native
	cd build && cpack -G DEB

# The fuzz targets of fuzz/ (see scripts/fuzz.sh), e.g. make fuzz FUZZ_SECONDS=600 FUZZ_JOBS=2.
fuzz: deps-fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/fuzz.sh $(FUZZ_TARGETS)

bench: build-native
	bash bench/run-all.sh

clean:
	rm -rf build build-asan build-win32 build-win64 build-fuzz
