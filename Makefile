# The two commands a new user needs: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: help deps build run run-headless test asan tsan bench release fuzz format clean

# `make` alone lists the targets.
help:
	@echo "Idle Resort: make TARGET [JOBS=n] [ARGS=\"game options\"]"
	@echo "  run           build and start the game (headless when there is no display)"
	@echo "  run-headless  build and start the game without a window"
	@echo "  test          build and run every test (what CI runs)"
	@echo "  build         build the game and the tests (preset default)"
	@echo "  asan / tsan   tests under the address / thread sanitizer"
	@echo "  fuzz          build the fuzz targets with clang"
	@echo "  bench         release build, then every benchmark"
	@echo "  release       optimised build without tests"
	@echo "  format        clang-format the sources in place"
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

# Long runs stay out of CI: benchmarks build with the release flags.
bench: deps
	@cmake --preset release -DIR_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench_*; do echo "== $$b"; $$b $(ARGS) || exit 1; done

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

format:
	@find engine game app tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
