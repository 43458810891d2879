#!/bin/sh
# Installs everything Vellumora needs to build, test and run on Debian 12,
# also on a bare debootstrap minbase root (scripts/chroot-ci.sh proves it).
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config git ca-certificates \
    libzip-dev libxml2-dev libpcre2-dev nlohmann-json3-dev libicu-dev libjemalloc-dev libdeflate-dev \
    libgtest-dev libgmock-dev libbenchmark-dev \
    qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev libegl-dev libxkbcommon-dev \
    fonts-noto-cjk fonts-wqy-microhei \
    libreoffice-writer-nogui xvfb xauth poppler-utils python3 \
    time clang libclang-rt-14-dev \
    librsvg2-bin desktop-file-utils appstream file lintian
