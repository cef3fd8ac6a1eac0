BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench package clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/stage && ./tk-translate

test: build
	scripts/run-tests.sh $(BUILD) -j $(JOBS)

bench: build
	scripts/run-benchmarks.sh $(BUILD) $(ONLY)

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)
