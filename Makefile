# Two commands matter: `make run` and `make test` (see README.md).
BUILD_DIR ?= build
RUN_DIR ?= run

.PHONY: all deps build run test bench clean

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

bench: build
	BUILD_DIR=$(BUILD_DIR) bash scripts/bench.sh

clean:
	rm -rf $(BUILD_DIR)
