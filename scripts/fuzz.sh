#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# on every library they link) and runs each for SECONDS (default 300) on a copy of its corpus,
# FUZZ_JOBS of them at once (default: one per core); FUZZ_TARGETS names a subset.
# Prints one line per target: executions, coverage at the start and at the end, and what was
# found (crash-*, leak-*, timeout-* and oom-* files are kept in build-fuzz/findings/<target>).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 -g" -DTILLWISE_FUZZ=ON -DTILLWISE_TESTS=ON -DTILLWISE_BENCH=OFF >/dev/null
targets=${FUZZ_TARGETS:-$(sed -n 's/^.*\/\([A-Za-z]*Fuzz\)\.cpp$/\1/p' <(ls tests/fuzz/*Fuzz.cpp))}
cmake --build "$build" -j "$(nproc)" --target $(for t in $targets; do echo "fuzz_$t"; done)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# Runs one target on a copy of its corpus; its line of the table goes into its work folder.
run_target() {
    local t=$1
    local work="$build/fuzz-work/$t"
    local findings="$build/findings/$t"
    rm -rf "$work" "$findings" && mkdir -p "$work/corpus" "$findings"
    cp tests/fuzz/corpus/"$t"/* "$work/corpus/" 2>/dev/null || true
    local dict=()
    [ -f "tests/fuzz/dict/$t.dict" ] && dict=(-dict="tests/fuzz/dict/$t.dict")
    local log="$work/log"
    TILLWISE_HOME="$work/home" "$build/tests/fuzz/fuzz_$t" "$work/corpus" "${dict[@]}" \
        -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 -timeout=25 \
        -artifact_prefix="$findings/" >"$log" 2>&1 || true
    local start end execs found
    start=$(grep -m1 -o 'INITED cov: [0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    end=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    # "Done N runs" at a normal end; after a finding the last status line's count.
    execs=$(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*' || true)
    [ -z "$execs" ] && execs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || true)
    found=$(ls "$findings" | tr '\n' ' ')
    printf '%-22s %12s %10s %10s  %s\n' "$t" "${execs:-0}" "$start" "$end" "${found:-none}" \
        >"$work/result"
}

# FUZZ_JOBS targets run at once (default: one per core).
jobs=${FUZZ_JOBS:-$(nproc)}
for t in $targets; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$t" &
done
wait
status=0
printf '%-22s %12s %10s %10s  %s\n' target execs "cov start" "cov end" findings
for t in $targets; do
    cat "$build/fuzz-work/$t/result"
    [ -n "$(ls "$build/findings/$t")" ] && status=1
done
exit $status
