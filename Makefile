BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
ARGS ?=
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test clean install package check-package translations \
        check-windows windows-package check-windows-package \
        check-asan check-tsan fuzz

all: build

deps:
	@scripts/install-deps

# FFmpeg's demuxers, which the programs look at sources with: built once from Debian's source.
AVFORMAT = -DZIDURAVEV_AVFORMAT_PREFIX="$$(scripts/build-libavformat)"

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(AVFORMAT) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

# Only what it runs: the two programs, not the test suites.
run: configure
	@cmake --build $(BUILD_DIR) --target ziduravev ziduravev-window
	$(BUILD_DIR)/bin/ziduravev $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j2

clean:
	rm -rf $(BUILD_DIR)

# The program, desktop entry, icons, AppStream metadata and man page, under PREFIX
# (default /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package in $(BUILD_DIR); check-package validates it, and with INSTALL=1 installs,
# uses and removes it.
package: build
	@scripts/install-deps dpkg-dev >/dev/null
	cd $(BUILD_DIR) && cpack -G DEB

# Brings translations/ziduravev_en.ts up to date with the sources' texts; fill in what is new.
translations: deps
	/usr/lib/qt6/bin/lupdate -source-language zh_CN -target-language en -no-obsolete \
	    -locations none -tr-function-alias QT_TRANSLATE_NOOP+=ZIDURAVEV_TRANSLATE_NOOP \
	    base cli window convert -ts translations/ziduravev_en.ts

check-package:
	scripts/check-package $(if $(INSTALL),--install)

check-windows:
	scripts/check-windows

# The zip and the installer in build-windows, from the programs check-windows built;
# check-windows-package installs, runs and uninstalls them under Wine.
windows-package:
	scripts/windows-package

check-windows-package: windows-package
	scripts/check-windows-package

# The same suites under AddressSanitizer with UndefinedBehaviorSanitizer, and ThreadSanitizer.
check-asan: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug $(AVFORMAT) \
	    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
	    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build build-asan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir build-asan --output-on-failure -j2

check-tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug $(AVFORMAT) \
	    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
	    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
	@cmake --build build-tsan
	@# The command-line suite is left out: with Qt's own calls unwatched, the sanitizer holds
	@# back a signal while Qt waits in poll(), so SIGTERM would never arrive.
	TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$(CURDIR)/tests/tsan.supp" \
	    ctest --test-dir build-tsan --output-on-failure -j2 -E 'command_line_tests|open_with_tests'

# Each fuzz target for FUZZ_SECONDS, starting from the committed seeds; what it finds that is new
# is kept in build-fuzz/corpus, and a crash is written to build-fuzz/crashes.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps clang libclang-rt-14-dev >/dev/null
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(AVFORMAT) \
	    -DZIDURAVEV_WITH_QT=OFF -DZIDURAVEV_BUILD_TESTS=OFF -DZIDURAVEV_FUZZ=ON \
	    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
	@cmake --build build-fuzz
	@mkdir -p build-fuzz/crashes
	@for target in FuzzText FuzzConverterOutput FuzzWeb FuzzAnnouncement FuzzMp4Contents FuzzHandOver FuzzSourceLook; do \
	    mkdir -p build-fuzz/corpus/$$target; \
	    echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	    build-fuzz/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=build-fuzz/crashes/$$target- \
	        build-fuzz/corpus/$$target fuzz/corpus/$$target > build-fuzz/$$target.log 2>&1; \
	    status=$$?; \
	    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY)" build-fuzz/$$target.log; \
	    [ $$status -eq 0 ] || { echo "$$target found a fault: see build-fuzz/crashes"; exit 1; }; \
	done
