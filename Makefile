# Two commands set up a fresh Debian machine:
#   make run    installs what is missing, builds, and runs vecbench
#   make test   installs what is missing, builds, and runs every test
PRESET ?= default
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: run test build deps tickview scribble bench install uninstall package clean

run: build
	./build/$(PRESET)/apps/vecbench/vecbench

test: build
	ctest --preset $(PRESET)

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

deps:
	@scripts/install-deps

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
# when it is not writable); uninstall removes what the last install wrote.
install: build
	$(call as_owner_of,$(PREFIX)) cmake --install build/$(PRESET) --prefix $(PREFIX)

uninstall:
	$(call as_owner_of,$(PREFIX)) scripts/uninstall build/$(PRESET)/install_manifest.txt $(PREFIX)

# Quick local Debian packages build/$(PRESET)/karn_*.deb (programs) and libkarn-dev_*.deb
# (library), made by CPack; dpkg-buildpackage -us -uc -b builds them from debian/.
package: build
	cmake --build --preset $(PRESET) --target package

as_owner_of = $(shell mkdir -p $(1) 2>/dev/null; [ -w $(1) ] || echo sudo)

clean:
	rm -rf build
