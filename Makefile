# make test: install what is missing, build, run every test (also under ASan/UBSan).
# make run:  install what is missing, build, start the settings window.
# make bench: print the benchmark figures.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CTEST      = ctest --output-on-failure -j$(JOBS) --test-dir

.PHONY: all deps build test test-asan fuzz run bench install clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

test: build
	scripts/with-xvfb $(CTEST) $(BUILD) -LE fuzz
	$(MAKE) test-asan fuzz

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRVX_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	scripts/with-xvfb $(CTEST) $(ASAN_BUILD) -LE fuzz

# libFuzzer needs clang; the targets run for a short, bounded time each.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DRVX_FUZZ=ON -DRVX_BUILD_WINDOW=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	$(CTEST) $(FUZZ_BUILD) -L fuzz

run: build
	scripts/run-window $(BUILD)/bin/RVX

# Benchmarks print their figures; none of them passes or fails.
bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRVX_BENCHMARKS=ON
	cmake --build $(BUILD) -j$(JOBS)
	scripts/with-xvfb $(BUILD)/bin/rvx-launch-bench
	$(BUILD)/bin/rvx-settings-file-bench
	cmake --build $(BUILD) --target bench_auto_launch
	cmake --build $(BUILD) --target bench_window_start

# The program, its window module, a menu entry and an icon under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
