#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test:
#   1. the AddressSanitizer+UBSan build with all unit and window tests (under Xvfb)
#   2. the libFuzzer targets, a short run each
# Options: --tsan also builds and runs the ThreadSanitizer configuration;
#          --quick skips the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

tsan=0; fuzz=1
for arg in "$@"; do
  case "$arg" in
    --tsan) tsan=1 ;;
    --quick) fuzz=0 ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

jobs=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_suite() {  # build folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Window tests need a display: give the whole suite its own X server. The
  # session bus is pointed at nothing, so Qt's accessibility bridge gives up at
  # once instead of trying to find or start a bus, which can stall a window's
  # start-up for seconds.
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/caldera-test-bus \
    xvfb-run -a -s "-screen 0 1280x1024x24 -maxclients 512" \
    bash -c 'ctest --test-dir "$1" --output-on-failure -j "$2" || tools/rerun_harness_faults.sh "$1"' _ "$dir" "$jobs"
}

tools/check_core_headers.sh
tools/check_layers.sh
tools/check_format.sh
run_suite build/asan -DCALDERA_SANITIZE=address
tools/deb_round_trip.sh build/release

if [ "$tsan" = 1 ]; then
  TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/tools/tsan.supp" run_suite build/tsan -DCALDERA_SANITIZE=thread -DCALDERA_BENCH=OFF
fi

if [ "$fuzz" = 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCALDERA_FUZZ=ON -DCALDERA_BENCH=OFF >/dev/null
  mapfile -t fuzzers < <(cd tests/fuzz 2>/dev/null && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//')
  for f in "${fuzzers[@]}"; do
    cmake --build build/fuzz -j "$jobs" --target "$f"
    corpus=tests/fuzz/corpus/${f#fuzz_}
    mkdir -p build/fuzz/corpus-"$f"
    echo "fuzz: $f (30 s)"
    if [ -d "$corpus" ]; then
      build/fuzz/tests/"$f" -max_total_time=30 -print_final_stats=0 build/fuzz/corpus-"$f" "$corpus"
    else
      build/fuzz/tests/"$f" -max_total_time=30 -print_final_stats=0 build/fuzz/corpus-"$f"
    fi
  done
fi
echo "test.sh: all tests passed"
