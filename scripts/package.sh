#!/bin/sh
# Installs what is missing, builds the programs (optimised, as the tests build
# them; CPack strips them) and makes the Debian package
# build-package/vellumora_<version>_<arch>.deb.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then sh scripts/install-deps.sh; fi
cmake --preset package
cmake --build --preset package
cd build-package
cpack -G DEB
ls "$PWD"/vellumora_*.deb
