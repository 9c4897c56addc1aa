BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
ARGS ?=
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test clean check-windows

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/app/ziduravev $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j2

clean:
	rm -rf $(BUILD_DIR)

check-windows:
	scripts/check-windows
