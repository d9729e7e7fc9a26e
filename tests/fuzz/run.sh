#!/usr/bin/env bash
# Builds the settings reader's fuzz target (fuzz preset) and runs it.
# Usage: tests/fuzz/run.sh [seconds]   (default 10)
set -euo pipefail

seconds=${1:-10}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Work on a copy so that the committed seeds stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" build/fuzz/artifacts
cp tests/fuzz/corpus/* "$work/corpus/"

status=0
build/fuzz/tests/fuzz/settings_fuzz -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ "$work/corpus" >"$work/log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
if [ "$status" -ne 0 ]; then
    cat "$work/log" >&2
    echo "settings_fuzz failed (exit $status); the input is in build/fuzz/artifacts/" >&2
    exit "$status"
fi
echo "settings_fuzz: ${runs:-?} inputs run in ${seconds} s"
