# Two commands set up a fresh Debian machine:
#   make run    installs what is missing, builds, and runs vecbench
#   make test   installs what is missing, builds, and runs every test
PRESET ?= default
JOBS ?= $(shell nproc)

.PHONY: run test build deps tickview scribble bench clean

run: build
	@if [ -x build/$(PRESET)/apps/vecbench/vecbench ]; then \
	  ./build/$(PRESET)/apps/vecbench/vecbench; \
	else \
	  echo "Everything is built; vecbench is not part of the build yet. Run the tests with: make test"; \
	fi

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

clean:
	rm -rf build
