# The README's commands: `make run` and `make test`; each does all of its own set-up.
BUILD ?= build
JOBS ?= $(shell nproc)
HOST := $(BUILD)/host
WIN := $(BUILD)/win
PREFIX := $(BUILD)/wineprefix

.PHONY: run test build bootstrap configure screenshots dist fuzz bench clean

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(HOST) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@printf 'subdirs("host" "win")\n' > $(BUILD)/CTestTestfile.cmake

build: configure
	@cmake --build $(HOST) -j $(JOBS) -- --no-print-directory
	@cmake --build $(WIN) -j $(JOBS) -- --no-print-directory

test: build
	@scripts/with-wine $(PREFIX) ctest --test-dir $(BUILD) --output-on-failure -j 2

run: configure
	@cmake --build $(WIN) -j $(JOBS) --target Sumtrail
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no display. Start it on a virtual one with: xvfb-run -a make run"; exit 1; fi
	@cd $(WIN)/program && $(CURDIR)/scripts/with-wine $(abspath $(PREFIX)) wine ./Sumtrail.exe

# The record store's fuzz target (clang's libFuzzer); FUZZ_SECONDS sets how long it runs.
fuzz:
	@scripts/fuzz-store $(BUILD)/fuzz

# Pictures of every screen under Xvfb, in $(BUILD)/screenshots, for a person to look at.
screenshots: build
	@scripts/screenshots $(BUILD)

# One table of figures measured in this run (start-up, key to pixels, idle CPU, large user
# tables); not part of `test`, and timing decides nothing.
bench: configure
	@cmake --build $(WIN) -j $(JOBS) --target bench_tool -- --no-print-directory
	@scripts/bench $(BUILD)

# What Windows users download, in dist/: the portable zip and the installer.
dist: configure
	@cmake --build $(WIN) -j $(JOBS) --target dist -- --no-print-directory
	@mkdir -p dist
	@cp $(WIN)/dist/Sumtrail-1.9-win32.zip $(WIN)/dist/Sumtrail-1.9-setup.exe dist/
	@ls -l dist/Sumtrail-1.9-win32.zip dist/Sumtrail-1.9-setup.exe

clean:
	rm -rf $(BUILD)
