#!/usr/bin/env bash
# Builds start.exe and the native tests, then runs a short fuzz run of the
# settings reader, one round of the benchmark, and every test: the native
# unit tests, the checks of the program file, and the end-to-end tests under
# Wine on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --preset host >/dev/null
cmake --build --preset host

bash tests/fuzz/run.sh "${FUZZ_SECONDS:-10}"

# The benchmark once, as a check that it still runs; no threshold.
bash bench/run.sh 1

# Last, so that the run ends with the test runner's summary.
ctest --preset host -j"$(nproc)"
