# The two commands a new user needs: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run run-headless test autoplay-seeds asan tsan bench release fuzz format clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: build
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
