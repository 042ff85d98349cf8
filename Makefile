# The two commands a new user needs: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run run-headless test asan tsan bench release fuzz format clean balance
# Debian's python3, which has the plotting package scripts/install-deps.sh installs.
PYTHON ?= $(shell test -x /usr/bin/python3 && echo /usr/bin/python3 || echo python3)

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

# Pacing of the real game, not part of CI: autoplay runs for several seeds and strategies, one
# game per core, then build/balance/report.md and its plots. FULL=1 plays 6 hours and more.
balance: build
	$(PYTHON) tools/balance/balance.py --jobs $(JOBS) $(if $(FULL),--full,) $(BALANCE_ARGS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

format:
	@find engine game app tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
