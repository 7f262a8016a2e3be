#!/usr/bin/env bash
# Sets up the machine, builds Caldera (release) and starts the monitor.
# Arguments are passed to the program, e.g. tools/run.sh --sensors
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALDERA_BENCH=OFF >/dev/null
cmake --build build/release --target caldera
exec build/release/caldera "$@"
