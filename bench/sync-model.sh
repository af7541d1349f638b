#!/bin/sh
# The sync's model test at length: 1000 seeded sequences of the user's
# changes, the mouse's own buttons, plugs and requests against the service in
# one process, each checked against a simple model. Built in the test tree
# (build/, as the test command configures it), since it is a test's fixture.
set -eu
. scripts/build-env
configure_plain build
cmake --build build --target service_settings_sync_test >/dev/null
out=$(TX90R4_SYNC_SEQUENCES=1000 QT_QPA_PLATFORM=offscreen \
    build/tests/service_settings_sync_test --gtest_filter='*RandomSequences*' 2>/dev/null |
    grep '^SYNC ' || true)
sequences=$(echo "$out" | awk '{print $3}')
divergences=$(echo "$out" | awk '{print $5}')
echo "INFO sync_model.sequences ${sequences:-0} sequences"
echo "BENCH sync_model.divergences ${divergences:-1000} divergences target <= 0"
