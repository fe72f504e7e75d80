# Two commands set up a fresh Debian machine:
#   make run    installs what is missing, builds, and runs vecbench
#   make test   installs what is missing, builds, and runs every test
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: run test build deps tickview scribble bench clean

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

bench: build
	./build/$(PRESET)/bench/vecbench/vecbench_bench
	./build/$(PRESET)/bench/graph/graph_bench

clean:
	rm -rf build
