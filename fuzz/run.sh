#!/bin/sh
# Builds the fuzzers (clang, ASan + UBSan) and runs each for SECONDS over its
# seeds, in BUILD_DIR (default build-fuzz). New inputs go to BUILD_DIR/corpus;
# a crash leaves its input in BUILD_DIR/findings and fails the script.
# Usage: fuzz/run.sh SECONDS [TARGET...]   (targets: docx_package json_readers regex_dialect)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
targets=${*:-docx_package json_readers regex_dialect}
build=${VELLUMORA_FUZZ_BUILD:-$root/build-fuzz}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELLUMORA_FUZZ=ON -DVELLUMORA_JEMALLOC=OFF \
    -DVELLUMORA_BUILD_GUI=OFF -DVELLUMORA_BUILD_TESTS=OFF -DVELLUMORA_BUILD_BENCH=OFF >/dev/null
for target in $targets; do
    cmake --build "$build" --target "fuzz_$target"
done
"$root/fuzz/seeds.sh" "$build/seeds"
mkdir -p "$build/findings"
status=0
for target in $targets; do
    mkdir -p "$build/corpus/$target"
    dict=
    [ "$target" = docx_package ] && dict=-dict=$root/fuzz/wordprocessingml.dict
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
        -max_len=1048576 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" $dict \
        "$build/corpus/$target" "$build/seeds/$target" || status=1
done
exit $status
