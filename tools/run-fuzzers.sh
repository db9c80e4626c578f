#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a bounded time, starting
# from its seed folder. Each runs in a scratch working folder, which is also its
# temporary folder, so the logs and scratch files the code under test writes
# stay out of the tree and out of /tmp. On a finding the input is
# printed as base64, so it can be replayed from the log alone, and the run fails.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
shopt -s nullglob
found=0
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    found=1
    name=$(basename "$fuzzer")
    seeds=$(sed -n "s/^$name|//p" "$build/fuzzers.txt" 2>/dev/null || true)
    work=$(mktemp -d)
    mkdir "$work/corpus"
    echo "== $name ($seconds s)"
    if ! (cd "$work" && TMPDIR="$work" "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
            -artifact_prefix="$work/" "$work/corpus" ${seeds:+"$seeds"}); then
        for artifact in "$work"/crash-* "$work"/oom-* "$work"/timeout-* "$work"/leak-* "$work"/slow-unit-*; do
            echo "== $name: input of $(basename "$artifact") (base64; decode and pass it to the fuzzer to replay)"
            base64 "$artifact"
        done
        rm -rf "$work"
        exit 1
    fi
    rm -rf "$work"
done
[ $found -eq 1 ] || echo "no fuzz targets built"
