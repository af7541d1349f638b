#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz and runs each for a short,
# bounded time (FUZZ_SECONDS, default 20; one fuzzer per core at a time),
# starting from the seeds here and the corpus kept from earlier runs. Exits
# non-zero when a fuzzer finds a fault (the input is left in build-fuzz/findings).
set -eu
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-20}"
# The test builds' ccache settings and flags (line tables are all a finding's
# stack needs), at -O2 so that the fuzzers run fast.
. scripts/build-env
configure_tree build-fuzz -O2 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTX90R4_WERROR=OFF -DTX90R4_TESTS=OFF -DTX90R4_BENCH=OFF -DTX90R4_FUZZ=ON
# fuzzer:seed folder:longest input
targets="ProfileFuzzer:profile:131072 XmlFuzzer:xml:131072 WindowFrameFuzzer:frame:4096
         InputReportFuzzer:input:64"
cmake --build build-fuzz --target $(for t in $targets; do echo "${t%%:*}"; done)
mkdir -p build-fuzz/findings
# The fuzzers' own folders (settings, sockets) go to one private temporary
# folder, removed at the end: a fuzzer exits without tearing down.
TMPDIR="$(mktemp -d)"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# fuzz <fuzzer:seed folder:longest input>: one fuzzer's run, its output in
# build-fuzz/<fuzzer>.log and its exit status in build-fuzz/<fuzzer>.status.
fuzz() {
    fuzzer="${1%%:*}"
    rest="${1#*:}"
    seeds="tests/fuzz/seeds/${rest%%:*}"
    max_len="${rest##*:}"
    corpus="build-fuzz/corpus/$fuzzer"
    mkdir -p "$corpus"
    fuzz_status=0
    ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/$fuzzer" -max_total_time="$seconds" \
        -max_len="$max_len" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/findings/"$fuzzer"- "$corpus" "$seeds" \
        2>build-fuzz/"$fuzzer".log || fuzz_status=$?
    echo "$fuzz_status" >build-fuzz/"$fuzzer".status
}

# As many fuzzers at a time as there are cores, each for its full time.
cores="$(nproc)"
running=0
for target in $targets; do
    fuzz "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$cores" ]; then
        wait
        running=0
    fi
done
wait

status=0
for target in $targets; do
    fuzzer="${target%%:*}"
    echo "== $fuzzer (${seconds} s)"
    if [ "$(cat build-fuzz/"$fuzzer".status)" != 0 ]; then
        tail -n 40 build-fuzz/"$fuzzer".log
        status=1
    else
        grep -E '^(stat::number_of_executed_units|Done)' build-fuzz/"$fuzzer".log || true
    fi
done
exit $status
