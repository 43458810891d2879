#!/bin/sh
# Builds the Vellumora window for 64-bit Windows on Debian 12 and packages
# it: an NSIS installer and a portable zip, in build-windows-package/. Run as
# root: it installs the tools (makensis, wine with its 32-bit part, the host
# Qt of the same version for Qt's build tools, Qt's translations),
# cross-builds qtbase from Debian's source into a prefix of its own, builds
# the libraries, the window and the screenshot tool on it, and then checks
# the result under wine (scripts/windows-package-check.sh).
#   VELLUMORA_QT_MINGW_PREFIX  Qt for Windows (/opt/vellumora-qt-mingw); not
#                              built again when its .complete names the
#                              pinned version
#   VELLUMORA_QT_MINGW_WORK    where Qt's source is fetched and built
#                              (/var/tmp/vellumora-qt-mingw; 1.2 GB)
#   VELLUMORA_JOBS             parallel compile jobs (the number of processors)
#   VELLUMORA_PACKAGE_NO_CHECK=1  make the packages without the wine checks
# The libraries of the core come from scripts/windows-build.sh, which this
# script runs first (VELLUMORA_MINGW_PREFIX applies).
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)
qt_prefix=${VELLUMORA_QT_MINGW_PREFIX:-/opt/vellumora-qt-mingw}
work=${VELLUMORA_QT_MINGW_WORK:-/var/tmp/vellumora-qt-mingw}
jobs=${VELLUMORA_JOBS:-$(nproc)}
build=$source_dir/build-windows-package
triple=x86_64-w64-mingw32
# The host Qt (qt6-base-dev-tools) runs moc, rcc and uic for the cross
# build, so both must be this same version.
qt_source_version=6.4.2+dfsg-10

install_tools() {
    export DEBIAN_FRONTEND=noninteractive
    # NSIS's installer stub is a 32-bit program: wine runs it with wine32.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
        nsis zip unzip librsvg2-bin python3 wine32:i386 \
        "qt6-base-dev=$qt_source_version" "qt6-base-dev-tools=$qt_source_version" \
        qt6-translations-l10n
}

# qtbase for mingw, shared, with only what the window needs: Core, Gui,
# Widgets and Test, the Windows platform plugin and the Windows styles.
# Debian's tarball lacks the Wacom tablet header (tablet events off); the
# Windows platform plugin needs Direct2D and OpenGL (Qt's dynamic OpenGL,
# loaded only when asked for), both left on. Every third-party
# library is Qt's own copy, so the DLLs need nothing but the compiler's
# runtime.
build_qt() {
    if [ "$(cat "$qt_prefix/.complete" 2>/dev/null)" = "$qt_source_version" ]; then
        return
    fi
    mkdir -p "$work"
    src=$work/qt6-base-$qt_source_version
    if [ ! -f "$src.unpacked" ]; then
        rm -rf "$src"
        mkdir -p "$src"
        (cd "$src" && apt-get source -qq "qt6-base=$qt_source_version")
        touch "$src.unpacked"
    fi
    tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    echo "windows-package: building qtbase $qt_source_version for Windows (log: $work/qt-build.log)"
    rm -rf "$work/build"
    if ! (cmake -S "$tree" -B "$work/build" -G Ninja \
            -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
            -DCMAKE_C_COMPILER=$triple-gcc-posix -DCMAKE_CXX_COMPILER=$triple-g++-posix \
            -DCMAKE_RC_COMPILER=$triple-windres \
            -DCMAKE_FIND_ROOT_PATH=/usr/$triple -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
            -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
            -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
            -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_pkg_config=OFF \
            -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
            -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
            -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_freetype=OFF \
            -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON \
            -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
            -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
            -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF &&
        cmake --build "$work/build" -j "$jobs" &&
        cmake --install "$work/build") >"$work/qt-build.log" 2>&1; then
        tail -n 40 "$work/qt-build.log" >&2
        echo "windows-package: Qt's build failed; see $work/qt-build.log" >&2
        exit 1
    fi
    echo "$qt_source_version" >"$qt_prefix/.complete"
}

# The programs, the screenshot tool and the window's tests, on that Qt. Qt's
# toolchain file adds its prefix to the cross build's search roots and
# chains to ours. The programs share the compiler's runtime DLLs with Qt
# (no -static), and the window's folder is flat: vellumora.exe at its top.
# -O2 as in the windows-mingw preset: at -O3 GCC 12 warns falsely of
# overlapping copies in std::string.
build_window() {
    VELLUMORA_WINDOWS_DEPS_ONLY=1 sh scripts/windows-build.sh
    cmake -S . -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_INSTALL_BINDIR=. \
        -DVELLUMORA_BUILD_GUI=ON -DVELLUMORA_BUILD_BENCH=OFF -DVELLUMORA_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
    # The programs and the window's QtTest programs, which the checks run
    # (one target a word).
    # shellcheck disable=SC2046
    cmake --build "$build" -j "$jobs" --target vellumora vellumora-cli vellumora-screenshot \
        $(sed -n 's/^vellumora_gui_test(\(.*\))$/\1/p' tests/app/CMakeLists.txt)
}

# The window's folder, the installer and the portable zip.
package() {
    version=$(sed -n 's/^project(Vellumora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    stage=$build/stage/Vellumora
    rm -rf "$build/stage" "$build/portable"
    cmake --install "$build" --prefix "$stage" --strip
    # Qt's and the compiler's DLLs come with their symbols (libstdc++ alone
    # is 23 MB).
    find "$stage" -name '*.dll' -exec $triple-strip --strip-unneeded {} +
    # The uninstaller removes exactly these files and then their folders,
    # deepest first, each only when empty. $INSTDIR is NSIS's.
    # shellcheck disable=SC2016
    (cd "$stage" &&
        find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|' &&
        find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
    ) >"$build/uninstall-files.nsh"
    installer=$build/Vellumora-$version-windows-x64.exe
    makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$build/uninstall-files.nsh" \
        -DICON="$build/packaging/windows/vellumora.ico" -DOUTFILE="$installer.new" \
        packaging/windows/vellumora.nsi
    mv "$installer.new" "$installer"

    # The portable copy is the same folder with the marker that keeps its
    # settings beside the program.
    portable=$build/portable/Vellumora-$version
    mkdir -p "$build/portable"
    cp -a "$stage" "$portable"
    cp packaging/windows/portable.txt "$portable/"
    zip_file=$build/Vellumora-$version-windows-x64-portable.zip
    rm -f "$zip_file.new"
    (cd "$build/portable" && zip -q -r -X "$zip_file.new" "Vellumora-$version")
    mv "$zip_file.new" "$zip_file"
    echo "windows-package: $installer ($(du -h "$installer" | cut -f1))"
    echo "windows-package: $zip_file ($(du -h "$zip_file" | cut -f1))"
}

if [ "$(id -u)" = 0 ]; then install_tools; fi
build_qt
build_window
package
if [ "${VELLUMORA_PACKAGE_NO_CHECK:-0}" != 1 ]; then
    sh scripts/windows-package-check.sh "$build"
fi
