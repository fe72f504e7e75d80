# Two commands set up a fresh Debian machine:
#   make run    installs what building and running needs, builds, and runs vecbench
#   make test   installs what testing needs too, builds the tests, and runs every one
PRESET ?= default
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

# The tests and benchmarks are built, and what they need installed, for the targets that use
# them; the others keep what the build folder has, and a new one builds the library and the
# programs only.
CONFIGURED_TESTS := $(shell sed -n 's/^KARN_BUILD_TESTS:BOOL=//p' build/$(PRESET)/CMakeCache.txt 2>/dev/null)
TESTS = $(or $(CONFIGURED_TESTS),OFF)
test bench: TESTS = ON

.PHONY: run test build deps tickview scribble bench install uninstall package clean

run: build
	./build/$(PRESET)/apps/vecbench/vecbench

test: build
	ctest --preset $(PRESET)

build: deps
	cmake --preset $(PRESET) -DKARN_BUILD_TESTS=$(TESTS) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# The packages of debian/control's Build-Depends that are missing (scripts/install-deps).
deps:
	@scripts/install-deps $(if $(filter ON,$(TESTS)),--tests)

tickview: build
	./build/$(PRESET)/apps/tickview/tickview

scribble: build
	./build/$(PRESET)/apps/scribble/scribble

# The benchmarks run on a pair of processors (BENCH_CORES, the machine's last two unless
# given): a program and its reference take turns on the first, X servers, terminals and
# drivers run on the second. Every figure with a goal prints its check beside it.
BENCH_CORES ?= $(shell n=$$(nproc); echo $$((n > 1 ? n - 2 : 0)),$$((n - 1)))
on_bench_cores = taskset -c $(BENCH_CORES)

bench: build
	$(on_bench_cores) ./build/$(PRESET)/bench/graph/graph_bench
	$(on_bench_cores) ./build/$(PRESET)/bench/terminal_display/terminal_display_bench
	$(on_bench_cores) bench/display/window_cost.sh build/$(PRESET)
	$(on_bench_cores) bench/display/start_cost.sh build/$(PRESET)
	$(on_bench_cores) bench/idle/idle_cost.sh build/$(PRESET)
	$(on_bench_cores) bench/terminal/tickview_start.sh build/$(PRESET)
	$(on_bench_cores) ./build/$(PRESET)/bench/vecbench/vecbench_bench
	$(on_bench_cores) ./build/$(PRESET)/bench/display/display_bench
	$(on_bench_cores) ./build/$(PRESET)/bench/terminal/terminal_output_bench
	$(on_bench_cores) bench/terminal_display/terminal_cost.sh build/$(PRESET)
	$(on_bench_cores) ./build/$(PRESET)/bench/browser_display/browser_display_bench
	$(on_bench_cores) bench/browser_display/browser_cost.sh build/$(PRESET)

# The programs, manual pages, desktop entry and the library under $(PREFIX) (through sudo
# when it is not writable); uninstall removes what the last install wrote under $(PREFIX),
# and the folders it made there.
install: build
	$(call as_owner_of,$(PREFIX)) scripts/install build/$(PRESET) $(PREFIX)

uninstall:
	$(call as_owner_of,$(PREFIX)) scripts/uninstall build/$(PRESET)/install_manifest.txt $(PREFIX)

# Quick local Debian packages build/$(PRESET)/karn_*.deb (programs) and libkarn-dev_*.deb
# (library), made by CPack; dpkg-buildpackage -us -uc -b builds them from debian/.
package: build
	cmake --build --preset $(PRESET) --target package

# sudo unless the prefix, or the nearest folder above it that exists, is writable.
as_owner_of = $(shell p=$(1); while [ ! -e "$$p" ]; do p=$$(dirname "$$p"); done; [ -w "$$p" ] || echo sudo)

clean:
	rm -rf build
