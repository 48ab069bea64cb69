# make test: install what is missing (everything), build, run every test (also under ASan/UBSan).
# make run:  install what is missing (the run set only), build, start the settings window.
# make package: the Debian package build/rvx_<version>_amd64.deb (the run set only).
# make bench: print the benchmark figures.
# make windows: cross-build RVX.exe and RVX-windows-x64.zip into build-windows/.
BUILD      ?= build
WIN_BUILD  ?= build-windows
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
# make bench turns the benchmarks on; every other target builds without them.
BENCHMARKS ?= OFF
CTEST      = ctest --output-on-failure -j$(JOBS) --test-dir

.PHONY: all deps build test test-asan test-windows test-package windows fuzz fuzz-long fuzz-build run bench bench-windows install package clean

all: build

# Two sets of Debian packages: running, installing and packaging RVX need the run
# set; the tests, the Windows build and the benchmarks need everything. The
# targets below ask for the full set; their prerequisites inherit the choice.
DEPS_SET ?=
test test-windows test-asan test-package windows fuzz bench bench-windows: DEPS_SET = --test
deps:
	scripts/install-deps $(DEPS_SET)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRVX_BENCHMARKS=$(BENCHMARKS)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	scripts/with-xvfb $(CTEST) $(BUILD) -LE fuzz
	$(MAKE) test-package test-windows test-asan fuzz

# The Windows program, fully static, cross-built with mingw-w64; building needs no Wine.
windows: deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DRVX_BENCHMARKS=$(BENCHMARKS)
	cmake --build $(WIN_BUILD) -j$(JOBS)
	cmake --build $(WIN_BUILD) --target rvx_windows_zip

# The Windows suites run under Wine, in a prefix of their own inside the build folder.
test-windows: windows
	scripts/with-wine $(WIN_BUILD) $(CTEST) $(WIN_BUILD)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRVX_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	scripts/with-xvfb $(CTEST) $(ASAN_BUILD) -LE fuzz

# libFuzzer needs clang; the targets run for a short, bounded time each.
fuzz: fuzz-build
	$(CTEST) $(FUZZ_BUILD) -L fuzz

# make fuzz-long FUZZ_SECONDS=3600: each fuzzer (of the settings file, of OBS's messages and
# settings files, of the cue builder) for as long as asked, from the seed corpora in the tree and the
# settings fixtures; what they find new stays in the build folder's corpora, a crash in crash-* files
# at the top of the tree.
FUZZ_SECONDS ?= 600
fuzz-long: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) cmake --build $(FUZZ_BUILD) --target fuzz_long

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DRVX_FUZZ=ON -DRVX_BUILD_WINDOW=OFF
	cmake --build $(FUZZ_BUILD) --target fuzzers -j$(JOBS)

run: build
	scripts/run-window $(BUILD)/bin/RVX

# Benchmarks print their figures; none of them passes or fails.
bench:
	$(MAKE) build BENCHMARKS=ON
	scripts/with-xvfb $(BUILD)/bin/rvx-launch-bench
	$(BUILD)/bin/rvx-settings-file-bench
	$(BUILD)/bin/rvx-obs-captions-bench
	cmake --build $(BUILD) --target bench_auto_launch
	cmake --build $(BUILD) --target bench_window_start
	scripts/with-xvfb $(BUILD)/bin/rvx-keeper-bench
	scripts/with-xvfb $(BUILD)/bin/rvx-captions-start-bench
	$(MAKE) bench-windows

bench-windows:
	$(MAKE) windows BENCHMARKS=ON
	scripts/with-wine $(WIN_BUILD) wine $(WIN_BUILD)/bin/rvx-auto-bench.exe
	scripts/with-wine $(WIN_BUILD) wine $(WIN_BUILD)/bin/rvx-window-start-bench.exe

# The program, its window module, a menu entry and an icon under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the build, its programs stripped, under /usr.
package: build
	cd $(BUILD) && cpack -G DEB
	rm -rf $(BUILD)/_CPack_Packages

# The package's contents, lintian's verdict, and an install and removal in a
# scratch root.
test-package: package
	packaging/debian/package_test.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
