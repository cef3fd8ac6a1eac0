BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZERS_BUILD ?= build-sanitizers
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CLANG = -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# Qt, glib and the other system libraries are not instrumented: what is left
# out in them, and why, is in tests/sanitizers/.
SANITIZER_ENV = \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp

.PHONY: deps build run test bench package clean
.PHONY: test-sanitizers fuzz

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/stage && ./tk-translate

test: build
	scripts/run-tests.sh $(BUILD) -j $(JOBS)

# Everything built with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and every test run against it.
test-sanitizers: deps
	cmake -S . -B $(SANITIZERS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CLANG) -DVELUNIO_SANITIZERS=ON
	cmake --build $(SANITIZERS_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) scripts/run-tests.sh $(SANITIZERS_BUILD) -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS seconds, on a copy of its corpus.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CLANG) -DVELUNIO_SANITIZERS=ON -DVELUNIO_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	$(SANITIZER_ENV) fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	scripts/run-benchmarks.sh $(BUILD) $(ONLY)

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)
