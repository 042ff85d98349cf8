# The two commands a new user needs: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

PREFIX ?= /usr/local

.PHONY: help deps build run run-headless test asan tsan bench release install package fuzz format \
        fuzz-run format-check check clean

# `make` alone lists the targets.
help:
	@echo "Idle Resort: make TARGET [JOBS=n] [ARGS=\"game options\"]"
	@echo "  run           build and start the game (headless when there is no display)"
	@echo "  run-headless  build and start the game without a window"
	@echo "  test          build and run every test (what CI runs)"
	@echo "  build         build the game and the tests (preset default)"
	@echo "  asan / tsan   tests under the address / thread sanitizer"
	@echo "  fuzz          build the fuzz targets with clang; fuzz-run also runs each for a few seconds"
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

# Long runs stay out of CI: benchmarks build with the release flags.
bench: deps
	@cmake --preset release -DIR_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench_*; do echo "== $$b"; $$b $(ARGS) || exit 1; done

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 10) each.
fuzz-run: fuzz
	@bash scripts/run-fuzz.sh build/fuzz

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
