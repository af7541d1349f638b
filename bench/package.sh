#!/bin/sh
# The package against the build tree it comes from: installed size and the
# service's start to read-back, each as a percentage of the build tree's
# (tests/package/run.sh on the benchmark build).
set -eu
cd "$(dirname "$0")/.."
build="${TX90R4_BIN_DIR:-$PWD/build-bench/bin}/.."
tests/package/run.sh "$build" "$build/tests" | grep -E '^(BENCH|INFO|installed|start)'
