#!/bin/sh
# Builds Vellumora's core, vellumora-cli.exe and the core tests for 64-bit
# Windows on Debian 12, with Debian's mingw-w64 GCC. Run as root: it installs
# the cross tools and wine, enables source packages for the configured
# mirror, and builds every library the programs link from Debian's own
# sources, static, into a prefix:
#   VELLUMORA_MINGW_PREFIX  the prefix (/opt/vellumora-mingw); a library
#                           already built there is not built again, and
#                           .complete marks the whole set done
#   VELLUMORA_MINGW_WORK    where the sources are fetched and built
#                           (/var/tmp/vellumora-mingw)
#   VELLUMORA_JOBS          parallel compile jobs (the number of processors)
#   VELLUMORA_WINDOWS_DEPS_ONLY=1  stop once the libraries are built
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)
prefix=${VELLUMORA_MINGW_PREFIX:-/opt/vellumora-mingw}
work=${VELLUMORA_MINGW_WORK:-/var/tmp/vellumora-mingw}
jobs=${VELLUMORA_JOBS:-$(nproc)}
triple=x86_64-w64-mingw32
toolchain=$source_dir/cmake/mingw-w64.cmake
export VELLUMORA_MINGW_PREFIX="$prefix"
failing_log=
# A failed library build shows the end of its log.
trap '[ -z "$failing_log" ] || { tail -n 40 "$failing_log"; echo "windows-build: see $failing_log"; } >&2' EXIT

# The source packages, at exact versions: the security update first, then
# the release's own version, which stays on the mirror when a newer security
# update has replaced the first.
pins='
libzip       1.7.3-1
pcre2        10.42-1+deb12u2 10.42-1
libdeflate   1.14-1
nlohmann-json3 3.11.2-2
googletest   1.12.1-0.2
libxml2      2.9.14+dfsg-1.3~deb12u6 2.9.14+dfsg-1.3~deb12u4
icu          72.1-3+deb12u1 72.1-3
'

install_tools() {
    export DEBIAN_FRONTEND=noninteractive
    enable_sources
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    # Debian's mingw zlib serves as is; its static libz.a is the one linked.
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
        g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 \
        cmake ninja-build pkg-config make python3 dpkg-dev xz-utils \
        locales
}

# Source entries beside every binary entry of the configured mirror, unless
# some are configured already.
enable_sources() {
    if apt-get indextargets --format '$(IDENTIFIER)' | grep -qx Sources; then
        return
    fi
    list=/etc/apt/sources.list.d/debian-src.sources
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && sed 's/^Types: deb$/Types: deb-src/' "$file"
    done >"$list.new"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
    fi
    mv "$list.new" "$list"
}

pinned_versions() {
    printf '%s\n' "$pins" | awk -v p="$1" '$1 == p { $1 = ""; print }'
}

# Fetches and unpacks source package $1 under $work/src at the first of its
# pinned versions the mirror serves (its index may still list a security
# version whose files are gone); sets $version and $src.
fetch() {
    for version in $(pinned_versions "$1"); do
        dir=$work/src/$1-$version
        if [ ! -f "$dir/.unpacked" ]; then
            rm -rf "$dir"
            mkdir -p "$dir"
            if ! (cd "$dir" && apt-get source -qq "$1=$version" >"$dir.log" 2>&1); then
                echo "windows-build: no source of $1 $version on the mirror"
                continue
            fi
            touch "$dir/.unpacked"
        fi
        src=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        return
    done
    echo "windows-build: none of the pinned versions of $1 could be fetched" >&2
    exit 1
}

# Runs the build function $2 for library $1 unless its stamp says it is in
# the prefix already, at one of its pinned versions.
build_library() {
    stamp=$prefix/.stamps/$1
    if [ -f "$stamp" ] && pinned_versions "$1" | tr ' ' '\n' | grep -qxF "$(cat "$stamp")"; then
        return
    fi
    fetch "$1"
    echo "windows-build: building $1 $version"
    build=$work/build/$1
    rm -rf "$build"
    mkdir -p "$build" "$prefix/.stamps"
    failing_log=$work/build/$1.log
    "$2" "$src" "$build" >"$failing_log" 2>&1
    failing_log=
    echo "$version" >"$stamp"
}

cmake_library() {
    src=$1
    build=$2
    shift 2
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$build" -j "$jobs"
    cmake --install "$build"
}

build_nlohmann_json() { cmake_library "$1" "$2" -DJSON_BuildTests=OFF; }
build_googletest() { cmake_library "$1" "$2"; }

build_pcre2() {
    cmake_library "$1" "$2" -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
        -DPCRE2_BUILD_TESTS=OFF
}

build_libzip() {
    cmake_library "$1" "$2" -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF
}

build_libxml2() {
    cmake_library "$1" "$2" -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
        -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF \
        -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_PROGRAMS=OFF \
        -DLIBXML2_WITH_TESTS=OFF
}

# libdeflate 1.14 builds with its own Makefile only, which would call the
# static library libdeflatestatic.lib for this target; its pkg-config file
# names libdeflate.a.
build_libdeflate() {
    cp -a "$1/." "$2"
    make -C "$2" -j "$jobs" CC=$triple-gcc-posix AR=$triple-ar PREFIX="$prefix" \
        DISABLE_SHARED=1 STATIC_LIB_SUFFIX=.a install
}

# ICU cross-builds with the tools of a build for this machine. Debian's
# source carries its data prebuilt only (31 MB); the programs get a copy
# holding what the engine asks of ICU beyond the character properties
# compiled into the library: the converters for legacy XML encodings and
# the character names of \N{...} (5.5 MB).
build_icu() {
    mkdir "$2/host" "$2/cross"
    (cd "$2/host" &&
        "$1/source/configure" --disable-tests --disable-samples --disable-extras \
            --disable-icuio --disable-layoutex &&
        make -j "$jobs")
    host=$2/host
    icupkg() { LD_LIBRARY_PATH="$host/lib" "$host/bin/icupkg" "$@"; }
    archive=$(ls "$1"/source/data/in/icudt*l.dat)
    filtered=$2/$(basename "$archive")
    icupkg -l "$archive" | grep -v -x -E 'cnvalias\.icu|unames\.icu|[^/]*\.cnv' >"$2/unused-data.lst"
    # icupkg reads a list of items only from a file named .lst or .txt.
    icupkg -r "$2/unused-data.lst" "$archive" "$filtered"
    (cd "$2/cross" &&
        "$1/source/configure" --host=$triple --with-cross-build="$2/host" --prefix="$prefix" \
            --enable-static --disable-shared --with-data-packaging=static \
            --disable-tests --disable-samples --disable-extras --disable-icuio \
            --disable-layoutex --disable-tools \
            CC=$triple-gcc-posix CXX=$triple-g++-posix CPPFLAGS=-DU_STATIC_IMPLEMENTATION &&
        make -j "$jobs" ICUDATA_SOURCE_ARCHIVE="$filtered" &&
        make install ICUDATA_SOURCE_ARCHIVE="$filtered")
    # The install step puts the stub data library under the data library's
    # name; the real one is built as sicudt.a.
    install -m 644 "$2/cross/lib/sicudt.a" "$prefix/lib/libsicudt.a"
}

build_dependencies() {
    mkdir -p "$work/src" "$work/build" "$prefix"
    build_library nlohmann-json3 build_nlohmann_json
    build_library googletest build_googletest
    build_library pcre2 build_pcre2
    build_library libzip build_libzip
    build_library libxml2 build_libxml2
    build_library libdeflate build_libdeflate
    build_library icu build_icu
    touch "$prefix/.complete"
}

if [ "$(id -u)" = 0 ]; then install_tools; fi
build_dependencies
[ "${VELLUMORA_WINDOWS_DEPS_ONLY:-0}" = 1 ] && exit 0
cmake --preset windows-mingw
cmake --build --preset windows-mingw -j "$jobs"
