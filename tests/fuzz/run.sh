#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz and runs each for a short,
# bounded time (FUZZ_SECONDS, default 20), starting from the seeds here and
# the corpus kept from earlier runs. Exits non-zero when a fuzzer finds a fault
# (the input is left in build-fuzz/findings).
set -eu
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-20}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTX90R4_TESTS=OFF -DTX90R4_BENCH=OFF -DTX90R4_FUZZ=ON >/dev/null
# fuzzer:seed folder:longest input
targets="ProfileFuzzer:profile:131072 XmlFuzzer:xml:131072 WindowFrameFuzzer:frame:4096
         InputReportFuzzer:input:64"
cmake --build build-fuzz --target $(for t in $targets; do echo "${t%%:*}"; done)
mkdir -p build-fuzz/findings
status=0
for target in $targets; do
    fuzzer="${target%%:*}"
    rest="${target#*:}"
    seeds="tests/fuzz/seeds/${rest%%:*}"
    max_len="${rest##*:}"
    corpus="build-fuzz/corpus/$fuzzer"
    mkdir -p "$corpus"
    echo "== $fuzzer (${seconds} s)"
    if ! ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/$fuzzer" -max_total_time="$seconds" \
        -max_len="$max_len" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/findings/"$fuzzer"- "$corpus" "$seeds" 2>build-fuzz/"$fuzzer".log; then
        tail -n 40 build-fuzz/"$fuzzer".log
        status=1
    else
        grep -E '^(stat::number_of_executed_units|Done)' build-fuzz/"$fuzzer".log || true
    fi
done
exit $status
