# The two commands of the README (run, test) and a few helpers.
# Every target installs what it is missing first (scripts/bootstrap with the target's group of packages), so
# a fresh Debian 12 machine needs nothing else.

BUILD      ?= build
BUILD_RUN  ?= build-run
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_HOSTILE ?= build-hostile
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
RUN_DIR    ?= run
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CI),-DZELINTO_WERROR=ON)

.PHONY: all bootstrap build run test test-asan fuzz hostile bench format format-check clean package

all: build

# Everything every target needs.
bootstrap:
	@scripts/bootstrap

# Everything: the program, its tools, the tests and the benchmarks.
build:
	@scripts/bootstrap test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# Builds the program and its tools alone, in their own folder (no tests, no benchmarks), and starts the
# program in $(RUN_DIR), with a sample tv.mdb made there the first time.
run:
	@scripts/bootstrap run
	cmake -S . -B $(BUILD_RUN) $(CMAKE_FLAGS) -DZELINTO_BUILD_TESTS=OFF -DZELINTO_BUILD_BENCH=OFF
	cmake --build $(BUILD_RUN) -j$(JOBS) --target zelinto criar_banco tvsql
	@mkdir -p $(RUN_DIR)
	@[ -f $(RUN_DIR)/tv.mdb ] || (cd $(RUN_DIR) && $(abspath $(BUILD_RUN))/tools/criar_banco --exemplo)
	cd $(RUN_DIR) && $(abspath $(BUILD_RUN))/main/zelinto

# CTest's report (ctest-results.xml) is what .ci/check-skips reads.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS) \
	    --output-junit $(abspath $(BUILD))/ctest-results.xml

test-asan:
	@scripts/bootstrap test
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DZELINTO_SANITIZE=ON -DZELINTO_BUILD_BENCH=OFF
	cmake --build $(BUILD_ASAN) -j$(JOBS)
	cd $(BUILD_ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS) \
	    --output-junit $(abspath $(BUILD_ASAN))/ctest-results.xml

# The fuzz targets, built with clang in their own folder, each run for FUZZ_SECONDS.
fuzz:
	@scripts/bootstrap fuzz
	cmake -S fuzz -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_FUZZ) -j$(JOBS)
	fuzz/run $(BUILD_FUZZ) $(FUZZ_SECONDS)

# The kit of hostile inputs (hostile/run): each read by the program's own readers under a memory cap and a
# time limit, with a table of how each went. HOSTILE_FLAGS=--full for the inputs at their harmful size,
# --window to read them in the real program's windows on a private display as well.
hostile:
	@scripts/bootstrap hostile
	JOBS=$(JOBS) hostile/run --build $(BUILD_HOSTILE) $(HOSTILE_FLAGS)

# The Debian package (zelinto_<version>_<arch>.deb), made in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@scripts/bootstrap bench
	bench/run-all $(BUILD)

# The README's pictures of the windows, rendered headless on the sample database into docs/screenshots/.
.PHONY: screenshots
screenshots: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/screenshots docs/screenshots

format:
	@scripts/bootstrap format
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the files, when a source is not formatted as `make format` would leave it (CI runs this).
format-check:
	@scripts/bootstrap format
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(BUILD_RUN) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_HOSTILE)
