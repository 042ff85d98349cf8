# The two commands a new user needs: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

PREFIX ?= /usr/local

.PHONY: help deps build run run-headless test asan tsan bench release install package fuzz format \
        fuzz-build fuzz-run format-check check autoplay-seeds balance clean

# `make` alone lists the targets.
help:
	@echo "Idle Resort: make TARGET [JOBS=n] [ARGS=\"game options\"]"
	@echo "  run           build and start the game (headless when there is no display)"
	@echo "  run-headless  build and start the game without a window"
	@echo "  test          build and run every test (what CI runs)"
	@echo "  build         build the game and the tests (preset default)"
	@echo "  autoplay-seeds  twenty seeded random autoplay runs: each earns by 300 s and buys ten times"
	@echo "  asan / tsan   tests under the address / thread sanitizer"
	@echo "  fuzz          build the fuzz targets with clang and run each for FUZZ_SECONDS (60); fuzz-run: 10 s"
	@echo "  bench         release build, then every benchmark"
	@echo "  release       optimised build without tests"
	@echo "  install       release build installed under PREFIX (default /usr/local), e.g. PREFIX=~/.local"
	@echo "  package       release build packed as build/idle-resort_<version>_<arch>.deb"
	@echo "  format        clang-format the sources in place"
	@echo "  format-check  fail when a source does not follow .clang-format (also in make test)"
	@echo "  check         before a release: asan, tsan, fuzz (a short run of every target), format-check"
	@echo "  deps          install the Debian packages the build needs"
	@echo "  clean         remove build/"
	@echo "Exit codes of the game: 0 ok, 1 failure while running, 2 bad command line or start-up failure."
# Debian's python3, which has the plotting package scripts/install-deps.sh installs.
PYTHON ?= $(shell test -x /usr/bin/python3 && echo /usr/bin/python3 || echo python3)

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$SDL_VIDEODRIVER" ]; then \
	  echo "make run: no display here, so the game runs headless (no window, no sound) until you stop it"; \
	  echo "make run: Ctrl+C stops it and saves; ARGS=\"--seconds 60\" runs a minute and ends"; fi
	./build/default/idle-resort $(ARGS)

run-headless: build
	./build/default/idle-resort --headless $(ARGS)

test: build
	ctest --preset default -j $(JOBS)

# Twenty seeded random autoplay runs of ten minutes each: each must earn by 300 s and buy ten times.
autoplay-seeds: build
	./build/default/game_tests --gtest_also_run_disabled_tests --gtest_filter='AutoplaySeeds.*'

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS) $(if $(TSAN_FILTER),-R $(TSAN_FILTER),)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

install: release
	cmake --install build/release --strip --prefix $(PREFIX)

package: release
	@rm -f build/release/idle-resort_*.deb
	cd build/release && cpack -G DEB
	@mv build/release/idle-resort_*.deb build/
	@ls build/idle-resort_*.deb

# Long runs stay out of CI: benchmarks build with the release flags, and only here.
bench: deps
	@cmake --preset release -DIR_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@bash scripts/run-bench.sh build/release $(ARGS)

# Pacing of the real game, not part of CI: autoplay runs for several seeds and strategies, one
# game per core, then build/balance/report.md and its plots. FULL=1 plays 6 hours and more.
balance: build
	$(PYTHON) tools/balance/balance.py --jobs $(JOBS) $(if $(FULL),--full,) $(BALANCE_ARGS)

fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# Builds every fuzz target with clang and runs each for FUZZ_SECONDS (default 60).
fuzz: fuzz-build
	@FUZZ_SECONDS=$(if $(FUZZ_SECONDS),$(FUZZ_SECONDS),60) bash scripts/run-fuzz.sh build/fuzz

# The same, short: each target for FUZZ_SECONDS (default 10).
fuzz-run: fuzz-build
	@FUZZ_SECONDS=$(if $(FUZZ_SECONDS),$(FUZZ_SECONDS),10) bash scripts/run-fuzz.sh build/fuzz

# The gate before a release (long: three builds); CI runs only `make test`.
check: asan tsan fuzz-run format-check
	@echo "make check: asan, tsan, fuzz and format-check passed"

format: deps
	@bash scripts/format-check.sh --fix

# Also part of `make test`; quick to run alone.
format-check: deps
	@bash scripts/format-check.sh

clean:
	rm -rf build
