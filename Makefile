# Two commands matter: `make run` and `make test` (see README.md).
BUILD_DIR ?= build
RUN_DIR ?= run

ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz

.PHONY: all deps build run test test-asan fuzz package package-test screenshots bench clean

all: build

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja
	cmake --build $(BUILD_DIR)

run: build
	BUILD_DIR=$(BUILD_DIR) RUN_DIR=$(RUN_DIR) bash scripts/run.sh

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

# Every test but the real browser's under AddressSanitizer and UBSan.
# The browser engine's library, loaded by every window for its web pages, frees some
# of its objects with a sized delete of another size (its own allocator's habit, not
# this program's); that one check is off so that it cannot fail a test at random.
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENKARO_SANITIZE=ON
	cmake --build $(ASAN_DIR)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_odr_violation=0:new_delete_type_mismatch=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -E "tst_webengine|tst_spotmap"

# Each fuzz target for 30 seconds (clang's libFuzzer).
fuzz:
	bash scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENKARO_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target fuzz_targets
	BUILD_DIR=$(FUZZ_DIR) bash scripts/fuzz.sh

# The Debian package, build/tenkaro_<version>_amd64.deb.
package: build
	bash scripts/install-deps.sh package
	cd $(BUILD_DIR) && cpack -G DEB

# Installs the package into a scratch root and checks it (layout, first start,
# menu entry, metadata, lintian).
package-test: package
	BUILD_DIR=$(BUILD_DIR) bash scripts/package-test.sh

# The README's pictures, docs/*.png, from the real windows under Xvfb.
screenshots: build
	BUILD_DIR=$(BUILD_DIR) bash scripts/screenshots.sh

bench: build
	bash scripts/install-deps.sh bench
	BUILD_DIR=$(BUILD_DIR) bash scripts/bench.sh

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
