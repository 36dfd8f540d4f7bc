# The README's commands: `make run` and `make test`; each does all of its own set-up.
BUILD ?= build
JOBS ?= $(shell nproc)
HOST := $(BUILD)/host
WIN := $(BUILD)/win
TSAN := $(BUILD)/tsan
PREFIX := $(BUILD)/wineprefix

.PHONY: run test build bootstrap configure screenshots dist fuzz soak mutants bench clean

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(HOST) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake -S . -B $(TSAN) -DSUMTRAIL_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@printf 'subdirs("host" "win" "tsan")\n' > $(BUILD)/CTestTestfile.cmake

build: configure
	@cmake --build $(HOST) -j $(JOBS) -- --no-print-directory
	@cmake --build $(WIN) -j $(JOBS) -- --no-print-directory
	@cmake --build $(TSAN) -j $(JOBS) -- --no-print-directory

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

# The two threads' soak under ThreadSanitizer, long: SOAK_STEPS steps for each of SOAK_SEEDS
# seeds from SOAK_SEED. A failure prints its seed and step; any race report fails it.
SOAK_STEPS ?= 5000
SOAK_SEEDS ?= 4
SOAK_SEED ?= 1
soak: configure
	@cmake --build $(TSAN) -j $(JOBS) --target soak_tests -- --no-print-directory
	@TSAN_OPTIONS="halt_on_error=1 exitcode=66" SOAK_STEPS=$(SOAK_STEPS) SOAK_SEEDS=$(SOAK_SEEDS) \
	  SOAK_SEED=$(SOAK_SEED) $(TSAN)/tests/soak_tests

# Each thread fix reverted in turn in a scratch copy, and the default soak run on it: prints which
# the soak caught (MUTANTS names some patches of tests/soak/mutants; all by default).
mutants: bootstrap
	@scripts/mutants $(BUILD) $(MUTANTS)

# Pictures of every screen under Xvfb, in $(BUILD)/screenshots, for a person to look at.
screenshots: build
	@scripts/screenshots $(BUILD)

# One table of figures measured in this run (start-up, key to pixels, idle CPU, large user
# tables); not part of `test`, and timing decides nothing.
bench: configure
	@cmake --build $(WIN) -j $(JOBS) --target bench_tool Sumtrail SumtrailReport -- --no-print-directory
	@scripts/bench $(BUILD)

# What Windows users download, in dist/: the portable zip and the installer.
dist: configure
	@cmake --build $(WIN) -j $(JOBS) --target dist -- --no-print-directory
	@mkdir -p dist
	@cp $(WIN)/dist/Sumtrail-*-win32.zip $(WIN)/dist/Sumtrail-*-setup.exe dist/
	@ls -l dist/Sumtrail-*-win32.zip dist/Sumtrail-*-setup.exe

clean:
	rm -rf $(BUILD)
