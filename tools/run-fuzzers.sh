#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for a bounded time, starting
# from its seed folder. Fails on the first crash.
set -euo pipefail
build=$1
seconds=${2:-20}
shopt -s nullglob
found=0
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    found=1
    name=$(basename "$fuzzer")
    seeds=$(sed -n "s/^$name|//p" "$build/fuzzers.txt" 2>/dev/null || true)
    corpus=$(mktemp -d)
    echo "== $name ($seconds s)"
    "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+"$seeds"}
    rm -rf "$corpus"
done
[ $found -eq 1 ] || echo "no fuzz targets built"
