#!/bin/sh
# Installs what is missing, builds with warnings as errors and runs every test;
# then the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# each fuzzer for a short smoke run over its seeds; last the Windows build,
# cross-compiled, and its tests under wine.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then sh scripts/install-deps.sh; fi
cmake --preset ci
cmake --build --preset ci
QT_QPA_PLATFORM=offscreen ctest --preset ci --timeout 600

cmake --preset asan
cmake --build --preset asan
ctest --preset asan --timeout 1200

sh fuzz/run.sh "${VELLUMORA_FUZZ_SECONDS:-30}"

sh scripts/windows-build.sh
sh scripts/windows-test.sh build-ci
