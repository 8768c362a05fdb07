# Set-up, build and tests in one place. `make run` and `make test` work on a fresh Debian machine.
#
# The package sets: what building the program needs (gettext's msgfmt makes the catalogues of its
# texts, and xgettext their template), what the tests add (GoogleTest; libvterm as the screen of a
# pseudo-terminal; MPFR and GMP, the numbers' reference; locales, whose localedef builds the
# Finnish and Latin-1 locales; man-db, which renders the manual; strace, which injects faults and
# signals at a chosen system call and counts a run's calls; valgrind, whose callgrind counts the
# instructions of a typed key; zsh and fish, whose completions are tried in them), what fuzzing
# adds (clang with its sanitizer and fuzzer runtime, Debian's default version), what building
# and checking the Debian package adds (dpkg-buildpackage wants build-essential besides
# debhelper), the formatter, and clang-tidy with the compiler whose compile commands it reads.
BUILD_PACKAGES := cmake ninja-build g++ gettext
TEST_PACKAGES := pkg-config libgtest-dev libvterm-dev libmpfr-dev libgmp-dev locales man-db \
                 strace valgrind zsh fish
FUZZ_PACKAGES := clang libclang-rt-dev
DEB_PACKAGES := build-essential debhelper devscripts lintian
FORMAT_PACKAGES := clang-format
TIDY_PACKAGES := clang clang-tidy
# `make bench` adds its anchors: dash and bash as the shells measured against, column and awk for
# the listing (awk also for the completion's anchor, beside sed and iconv, which every Debian
# system has).
BENCH_PACKAGES := dash bash bsdextrautils mawk
# `make mutants` is a Python script that uses git to find the files changed; `make coverage`
# reads the counters of an instrumented build with gcovr.
MUTANTS_PACKAGES := python3 git
COVERAGE_PACKAGES := gcovr python3
# The aarch64 run: the cross compiler and the user-mode emulator, and the arm64 libraries of the
# emulated suites (`make test-aarch64` adds the arm64 architecture to dpkg for them).
AARCH64_PACKAGES := g++-aarch64-linux-gnu qemu-user
AARCH64_LIBRARIES := libstdc++6:arm64 libgtest-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64 libvterm-dev:arm64
# The arm64 package: the same cross compiler, and the arm64 C library whose symbols give the
# package its Depends.
DEB_ARM64_PACKAGES := g++-aarch64-linux-gnu libc6:arm64

PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

# Every build directory made here; `make clean` removes them all.
RUN_BUILD := build-run
BUILD := build
ASAN_BUILD := build-asan
AARCH64_BUILD := build-aarch64
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
SHOTS_BUILD := build-shots
TYPES_BUILD := build-types
CLANG_BUILD := build-clang
TIDY_BUILD := build-tidy
DEB_BUILD := build-deb
DEB_ARM64_BUILD := build-deb-arm64
MUTANTS_BUILD := build-mutants
COVERAGE_BUILD := build-coverage
BUILD_DIRS := $(RUN_BUILD) $(BUILD) $(ASAN_BUILD) $(AARCH64_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) \
              $(SHOTS_BUILD) $(TYPES_BUILD) $(CLANG_BUILD) $(TIDY_BUILD) $(DEB_BUILD) \
              $(DEB_ARM64_BUILD) $(MUTANTS_BUILD) $(COVERAGE_BUILD)

CONFIGURE := cmake -S . -G Ninja
# The test runs treat every warning as an error; the program's own builds do not.
TEST_CONFIGURE := $(CONFIGURE) -DMENTRY_WERROR=ON

.PHONY: all deps deps-build deps-test deps-bench deps-fuzz deps-arm64-architecture deps-aarch64 \
        deps-deb deps-deb-arm64 deps-format deps-tidy deps-mutants deps-coverage build run \
        install uninstall test test-normal test-asan test-aarch64 build-types test-clang deb \
        deb-arm64 test-deb test-deb-arm64 fuzz bench screenshots format format-check po-check tidy \
        mutants coverage clean

all: build

# $(call as-root,COMMAND): the shell text that tells a user who is not root how to run COMMAND as
# root: with sudo where it is installed, otherwise with su (a Debian installed with a root
# password has no sudo).
as-root = $$(if command -v sudo >/dev/null 2>&1; then echo "sudo $(1)"; else echo "su -c '$(1)'"; fi)

# $(call install-missing,PACKAGES): as root, installs those not yet installed; otherwise names them.
define install-missing
@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else \
	    echo "Missing packages:$$missing"; echo "Install them with: $(call as-root,apt-get install$$missing)"; exit 1; \
	  fi; \
	fi
endef

deps-build:
	$(call install-missing,$(BUILD_PACKAGES))
deps-test: deps-build
	$(call install-missing,$(TEST_PACKAGES))
deps-bench: deps-test
	$(call install-missing,$(BENCH_PACKAGES))
deps-fuzz: deps-build
	$(call install-missing,$(FUZZ_PACKAGES))
deps-arm64-architecture:
	@if ! dpkg --print-foreign-architectures | grep -qx arm64; then \
	  if [ "$$(id -u)" = 0 ]; then echo "Adding the arm64 architecture to dpkg"; dpkg --add-architecture arm64; \
	  else echo "Add the arm64 architecture with: $(call as-root,dpkg --add-architecture arm64)"; exit 1; fi; \
	fi
deps-aarch64: deps-test deps-arm64-architecture
	$(call install-missing,$(AARCH64_PACKAGES) $(AARCH64_LIBRARIES))
deps-format:
	$(call install-missing,$(FORMAT_PACKAGES))
deps-tidy: deps-test
	$(call install-missing,$(TIDY_PACKAGES))
deps-mutants: deps-test
	$(call install-missing,$(MUTANTS_PACKAGES))
deps-coverage: deps-test
	$(call install-missing,$(COVERAGE_PACKAGES))
deps-deb: deps-build
	$(call install-missing,$(DEB_PACKAGES))
deps-deb-arm64: deps-deb deps-arm64-architecture
	$(call install-missing,$(DEB_ARM64_PACKAGES))
deps: deps-test

# The program alone: no test libraries, warnings not fatal.
$(RUN_BUILD)/build.ninja: CMakeLists.txt Makefile | deps-build
	$(CONFIGURE) -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DMENTRY_TESTS=OFF

$(BUILD)/build.ninja: CMakeLists.txt Makefile | deps-test
	$(TEST_CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: CMakeLists.txt Makefile | deps-test
	$(TEST_CONFIGURE) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMENTRY_SANITIZE=ON

# The program and every test, unsanitized.
build: deps-test $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Make cannot pass a program's exit status on: any failure becomes its own status 2 and an error
# line (`Error 130`) that reads like a failed build. So the run says in words how the program
# ended, and make's status is 0 once the program has run.
run: deps-build $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS)
	@status=0; $(abspath $(RUN_BUILD))/src/monster-entry || status=$$?; \
	case $$status in \
	  0) ;; \
	  1) echo "monster-entry ended with status 1: a report, or the answers ran out; nothing was written" ;; \
	  130) echo "monster-entry ended with status 130: the break end; nothing was written" ;; \
	  *) echo "monster-entry ended with status $$status" ;; \
	esac

# Stripped program, gzip-compressed man page and bash completion under $(DESTDIR)$(PREFIX). The
# install manifest in $(RUN_BUILD) lists every file put there; `make uninstall`, given the same
# DESTDIR, removes exactly those.
install: deps-build $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RUN_BUILD) --prefix $(PREFIX) --strip

uninstall:
	@if [ ! -f $(RUN_BUILD)/install_manifest.txt ]; then \
	  echo "Nothing to uninstall: $(RUN_BUILD)/install_manifest.txt is missing"; exit 1; fi
	@while IFS= read -r file || [ -n "$$file" ]; do rm -fv "$(DESTDIR)$$file"; done \
	  < $(RUN_BUILD)/install_manifest.txt
	rm -f $(RUN_BUILD)/install_manifest.txt

# $(call print-skips,BUILD): ctest's list of the tests that did not run names them only; this
# prints each skipped test of the last run in BUILD beside the reason its GTEST_SKIP() gave (the
# lines between gtest's "FILE:LINE: Skipped" and its "[  SKIPPED ]"), from the run's JUnit report,
# which keeps every test's output (LastTest.log does not: the ctest -N of a test rewrites it).
CTEST_REPORT := ctest-report.xml
define print-skips
@awk -v build=$(1) ' \
	function text(s) { gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); \
	  gsub(/&apos;/, "'\''", s); gsub(/&amp;/, "\\&", s); return s } \
	/<testcase name="/ { name = $$0; sub(/^[^"]*"/, "", name); sub(/".*/, "", name); taking = 0 } \
	taking && /^\[  SKIPPED \] / { out = out sprintf("  %s: %s\n", text(name), \
	  reason == "" ? "(no reason given)" : text(reason)); taking = 0; next } \
	taking { if ($$0 != "") reason = reason (reason == "" ? "" : " ") $$0; next } \
	/: Skipped$$/ { taking = 1; reason = "" } \
	END { if (out != "") printf "Skipped in %s, and why:\n%s", build, out }' \
	$(1)/$(CTEST_REPORT)
endef

test-normal: deps-test $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit $(CTEST_REPORT)
	$(call print-skips,$(BUILD))

# The sanitized build leaves the soak out: it runs once, in the plain build.
test-asan: deps-test $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --output-junit $(CTEST_REPORT)
	$(call print-skips,$(ASAN_BUILD))

test: test-normal test-asan

# Cross-built for aarch64 and run under qemu-aarch64: the suites that need no terminal, then one
# whole redirected run of the aarch64 program compared byte for byte with the x86-64 program's.
AARCH64_TOOLCHAIN := cmake/aarch64-linux-gnu.cmake

$(AARCH64_BUILD)/build.ninja: CMakeLists.txt Makefile $(AARCH64_TOOLCHAIN) | deps-aarch64
	$(TEST_CONFIGURE) -B $(AARCH64_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(AARCH64_TOOLCHAIN) \
	  -DMENTRY_REFERENCE_BINARY=$(abspath $(RUN_BUILD))/src/monster-entry

test-aarch64: deps-aarch64 $(RUN_BUILD)/build.ninja $(AARCH64_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS)
	cmake --build $(AARCH64_BUILD) -j $(JOBS)
	cd $(AARCH64_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every CMake build type with g++ and with clang, warnings as errors, program and tests.
BUILD_TYPES := Debug RelWithDebInfo MinSizeRel Release

build-types: deps-test deps-fuzz
	@set -e; for compiler in g++ clang++; do for type in $(BUILD_TYPES); do \
	  dir=$(TYPES_BUILD)/$$compiler-$$type; echo "== $$compiler $$type"; \
	  CXX=$$compiler $(TEST_CONFIGURE) -B $$dir -DCMAKE_BUILD_TYPE=$$type >/dev/null; \
	  cmake --build $$dir -j $(JOBS) >$$dir.log 2>&1 || { tail -n 40 $$dir.log; exit 1; }; \
	done; done

# The program and its tests built with clang, warnings as errors (what g++ lets pass, clang may
# not), and every suite run against that build.
$(CLANG_BUILD)/build.ninja: CMakeLists.txt Makefile | deps-test deps-fuzz
	CC=clang CXX=clang++ $(TEST_CONFIGURE) -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMENTRY_TESTS=ON

test-clang: deps-test deps-fuzz $(CLANG_BUILD)/build.ninja
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, built by dpkg-buildpackage from a copy of the sources that the program
# needs (its output goes to the parent directory, here the build directory), so that nothing of
# the tree's other builds is reused. `make deb` leaves the amd64 (native) package in the tree's
# top directory and checks it with lintian; `make deb-arm64` cross-builds the arm64 one in
# $(DEB_ARM64_BUILD)/.
DEB_SOURCES := CMakeLists.txt LICENSE README.md cmake completion debian doc po src

# $(call build-package,DIRECTORY,ENVIRONMENT,OPTIONS)
define build-package
rm -rf $(1) && mkdir -p $(1)/monster-entry
cp -R $(DEB_SOURCES) $(1)/monster-entry/
cd $(1)/monster-entry && $(2) dpkg-buildpackage -us -uc -b -j$(JOBS) $(3)
endef

deb: deps-deb
	$(call build-package,$(DEB_BUILD),,)
	lintian --fail-on error,warning $(DEB_BUILD)/monster-entry_*.deb
	rm -f monster-entry_*.deb
	cp $(DEB_BUILD)/monster-entry_*.deb .

deb-arm64: deps-deb-arm64
	$(call build-package,$(DEB_ARM64_BUILD),DEB_BUILD_OPTIONS=nocheck,-a arm64)
	lintian --fail-on error,warning $(DEB_ARM64_BUILD)/monster-entry_*_arm64.deb

# The package as a user gets it: unpacked and run, its files listed, installed and removed (the
# install needs root; CI runs as root).
test-deb: deb
	tests/debian/check-package.sh $(DEB_BUILD)/monster-entry_*.deb

# The arm64 package holds the same files as the native one.
test-deb-arm64: deb deb-arm64
	tests/debian/compare-packages.sh $(DEB_BUILD)/monster-entry_*.deb \
	  $(DEB_ARM64_BUILD)/monster-entry_*_arm64.deb

# Fuzzing with libFuzzer under ASan and UBSan: every target runs FUZZ_SECONDS at once, in
# FUZZ_PROCESSES processes times its share (tests/fuzz/TARGET.options) that use a scratch copy of
# its seed corpus (and its dictionary, when it has one), so the tree stays clean; crashing inputs
# land in $(FUZZ_BUILD)/artifacts/. Each target's count of inputs and findings is printed at the
# end.
FUZZ_SECONDS ?= 900
FUZZ_PROCESSES ?= 1
FUZZ_TARGETS := fuzz_text_to_number fuzz_field_split fuzz_key_decoder fuzz_line_editor \
                fuzz_monster_lines fuzz_command_line fuzz_answer_charset

$(FUZZ_BUILD)/build.ninja: CMakeLists.txt Makefile | deps-test deps-fuzz
	CC=clang CXX=clang++ $(CONFIGURE) -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMENTRY_FUZZ=ON -DMENTRY_TESTS=OFF

fuzz: deps-test deps-fuzz $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PROCESSES) $(FUZZ_TARGETS)

screenshots: deps-test
	BUILD_DIR=$(CURDIR)/$(SHOTS_BUILD) tools/screenshots/make-screenshots.sh

FORMAT_SOURCES = find src tests tools -name '*.cpp' -o -name '*.h'

format: deps-format
	$(FORMAT_SOURCES) | xargs clang-format -i

# clang-tidy over the program's sources and the tests' support code, as .clang-tidy says, with
# the compile commands of a clang configuration of the tree (configured only: nothing is built).
# Any finding fails, after every file has been looked at.
TIDY_SOURCES = find src tests/support -name '*.cpp'

tidy: deps-tidy
	CC=clang CXX=clang++ $(TEST_CONFIGURE) -B $(TIDY_BUILD) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	$(TIDY_SOURCES) | sort | xargs -P $(JOBS) -n 1 clang-tidy -p $(TIDY_BUILD) --quiet \
	  --warnings-as-errors='*'

# Fails when po/monster-entry.pot is not what xgettext extracts from the sources, or a catalogue is
# not complete (msgfmt --check, a fuzzy, untranslated or left-over entry); make test checks it too.
po-check: deps-build
	sh tests/po/check-catalogues.sh .

# Fails on any source that clang-format would change, and shows how.
format-check: deps-format
	@status=0; for f in $$($(FORMAT_SOURCES)); do \
	  clang-format "$$f" | diff -u --label "$$f" --label "$$f (clang-format)" "$$f" - || status=1; \
	done; \
	if [ $$status != 0 ]; then echo "Not formatted as .clang-format says: run make format"; fi; \
	exit $$status

# Whole-process figures of the real program, side by side with reference processes; reports only.
# The build users get (Release, as `make run` and `make install` make it), with the bench beside.
bench: deps-bench
	$(CONFIGURE) -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target monster-entry monster-bench
	./$(BENCH_BUILD)/tests/bench/monster-bench

# Faults put into the program one at a time (tools/mutants/mutants.py): COUNT mutants drawn with
# SEED over FILES (default: the files under src/ changed since main, committed or not), each built
# in a scratch copy of the tree ($(MUTANTS_BUILD)/tree, with its own build directory, kept from
# run to run) and run against ctest until a test fails. Prints each survivor as a diff and a score
# per folder. CTEST_ARGS adds to ctest's arguments (`CTEST_ARGS='-E Soak'`). Not run by CI.
SEED ?= 1
COUNT ?= 10
FILES ?=
CTEST_ARGS ?=

mutants: deps-mutants
	python3 tools/mutants/mutants.py --work $(MUTANTS_BUILD) --seed $(SEED) --count $(COUNT) \
	  --jobs $(JOBS) --ctest-args "$(CTEST_ARGS)" $(FILES)

# Line and branch coverage of src/ by the whole suite, per folder, from a build instrumented with
# --coverage (Debug, so that lines are lines). Its counters start from zero each run. The runs
# that a test makes as another user (nobody) cannot write a counter file that a run as root made
# first, and say so where the test reads the program's output: the failed tests run once more
# after the counter files are opened to everyone. A test that still fails is reported but does
# not stop the report (a run under a file-size limit may fail to write its counters and end on
# that); the line by line view is $(COVERAGE_BUILD)/coverage/index.html.
# A report to read: there is no target figure.
COVERAGE_FLAGS := --coverage
# Every process writes its counters at its end, hundreds of system calls more: the test that
# signals a run at each call of its end then takes about twenty minutes, and is left out.
COVERAGE_LEFT_OUT := TerminalSignalSteps[.]AnEndingSignal

coverage: deps-coverage
	$(TEST_CONFIGURE) -B $(COVERAGE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS="$(COVERAGE_FLAGS)" -DCMAKE_CXX_FLAGS="$(COVERAGE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(COVERAGE_FLAGS)"
	cmake --build $(COVERAGE_BUILD) -j $(JOBS)
	find $(COVERAGE_BUILD) -name '*.gcda' -delete
	find $(COVERAGE_BUILD) -type d -name '*.dir' -exec chmod -R a+w {} +
	cd $(COVERAGE_BUILD) && { ctest -j $(JOBS) -E '$(COVERAGE_LEFT_OUT)' >ctest.log 2>&1 || \
	  { find . -name '*.gcda' -exec chmod a+w {} + && \
	    ctest -j $(JOBS) --rerun-failed >ctest-again.log 2>&1; } || \
	  { echo "Some tests failed in the coverage build:"; \
	    sed -n '/tests FAILED:/,$$p' ctest-again.log; }; }
	mkdir -p $(COVERAGE_BUILD)/coverage
	gcovr --root . --object-directory $(COVERAGE_BUILD) --filter 'src/' \
	  --exclude-directories '.*/CMakeFiles/[0-9][0-9.]*$$' \
	  --exclude-unreachable-branches --exclude-throw-branches \
	  --json-summary $(COVERAGE_BUILD)/coverage/summary.json \
	  --html-details $(COVERAGE_BUILD)/coverage/index.html
	python3 tools/coverage/per-folder.py $(COVERAGE_BUILD)/coverage/summary.json

clean:
	rm -rf $(BUILD_DIRS) monster-entry_*.deb
