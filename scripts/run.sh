#!/bin/sh
# Installs what is missing, builds and starts the desktop program.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then sh scripts/install-deps.sh; fi
cmake --preset dev
cmake --build --preset dev --target vellumora
exec ./build/src/app/vellumora
