#!/bin/sh
# The Debian package as CPack makes it from this build: its control data (the
# dependencies computed by dpkg-shlibdeps) and files, its desktop entry and
# metainfo through their validators, lintian (no error, no warning), and the programs run from the unpacked
# tree, as root and as a user who cannot write the programs' folder (a system
# install, whose settings go to the user's configuration location).
# Usage: package_test.sh BUILD_DIR VERSION APP_ID CORPUS_DIR
set -u
build=$1
version=$2
id=$3
corpus=$4
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.txt" 2>&1; then
    cat "$work/cpack.txt"
    exit 1
fi
deb=$work/pkg/vellumora_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    echo "FAIL: no package $deb"
    ls "$work/pkg"
    exit 1
fi

[ "$(dpkg-deb -f "$deb" Package)" = vellumora ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version: $(dpkg-deb -f "$deb" Version)"
# The libraries with the versions dpkg-shlibdeps found, and the platform
# plugins added by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for package in "libc6 (>= " "libstdc++6 (>= " libqt6widgets6 libzip4 libpcre2-8-0 libicu \
    libdeflate0 qt6-qpa-plugins; do
    case ", $depends" in
    *", $package"*) ;;
    *) fail "Depends lacks $package: $depends" ;;
    esac
done

# Exactly these files: the two programs, the menu entry, the icon in its
# scalable form and drawn at each size, the metainfo, the copyright file, the
# changelog, and each program's manual page in English and Chinese.
expected=$(
    {
        echo ./usr/bin/vellumora
        echo ./usr/bin/vellumora-cli
        echo ./usr/share/doc/vellumora/copyright
        echo ./usr/share/doc/vellumora/changelog.gz
        for page in vellumora vellumora-cli; do
            echo "./usr/share/man/man1/$page.1.gz"
            echo "./usr/share/man/zh_CN/man1/$page.1.gz"
        done
        echo "./usr/share/applications/$id.desktop"
        echo "./usr/share/icons/hicolor/scalable/apps/$id.svg"
        for size in 16 24 32 48 64 128 256; do
            echo "./usr/share/icons/hicolor/${size}x$size/apps/$id.png"
        done
        echo "./usr/share/metainfo/$id.metainfo.xml"
    } | LC_ALL=C sort
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "files of the package:
$files
expected:
$expected"

# Lintian's errors and warnings; its notes about what a Debian source build
# would add (bindnow, sections strip leaves) are only information.
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$work/lintian.txt")"

dpkg-deb -x "$deb" "$work/root" || exit 1
chmod 755 "$work/root"
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >"$work/as.txt" ||
    fail "appstreamcli validate: $(cat "$work/as.txt")"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo names another release"
grep -q "<project_license>MIT</project_license>" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo names no licence"
grep -qx "Icon=$id" "$work/root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry names another icon"

cli=$work/root/usr/bin/vellumora-cli
app=$work/root/usr/bin/vellumora
# Everything the package needs comes from the system's libraries.
missing=$(ldd "$cli" "$app" | grep 'not found')
[ -z "$missing" ] || fail "libraries not found: $missing"

# As root the unpacked folder is writable: a portable copy, settings beside it.
env -u VELLUMORA_CONFIG_DIR "$cli" --version >"$work/version.txt" 2>&1
printf 'vellumora-cli %s\n配置目录: %s\n' "$version" "$work/root/usr/bin" >"$work/expected.txt"
cmp -s "$work/version.txt" "$work/expected.txt" || fail "--version printed: $(cat "$work/version.txt")"

# A user who cannot write the programs' folder: nobody when this runs as root.
if [ "$(id -u)" = 0 ]; then
    run_as="setpriv --reuid=65534 --regid=65534 --clear-groups --"
else
    run_as=
    chmod a-w "$work/root/usr/bin"
fi
mkdir -m 777 "$work/home" "$work/docs"
user_env="-u VELLUMORA_CONFIG_DIR HOME=$work/home XDG_CONFIG_HOME=$work/home/xdg"
$run_as env $user_env "$cli" --version >"$work/version.txt" 2>&1
printf 'vellumora-cli %s\n配置目录: %s\n' "$version" "$work/home/xdg/Vellumora" >"$work/expected.txt"
cmp -s "$work/version.txt" "$work/expected.txt" ||
    fail "--version of a system install printed: $(cat "$work/version.txt")"
[ -d "$work/home/xdg/Vellumora" ] || fail "the user's configuration folder was not created"
$run_as env $user_env VELLUMORA_CONFIG_DIR="$work/home/便携" "$cli" --version >"$work/version.txt" 2>&1
grep -qx "配置目录: $work/home/便携" "$work/version.txt" ||
    fail "VELLUMORA_CONFIG_DIR did not win: $(cat "$work/version.txt")"

# The window agrees: started as a file manager's "打开方式" starts it, it
# chooses the document and creates the same folder.
printf 'PK' >"$work/docs/报告.docx"
$run_as env $user_env QT_QPA_PLATFORM=offscreen "$app" "$work/docs/报告.docx" \
    >"$work/window.txt" 2>&1 &
window=$!
tries=0
while [ $tries -lt 200 ] && ! grep -q '已选择 1 个文件' "$work/window.txt"; do
    sleep 0.1
    tries=$((tries + 1))
done
kill "$window" 2>/dev/null
wait "$window" 2>/dev/null
grep -q '已选择 1 个文件' "$work/window.txt" ||
    fail "the window did not take the document from its command line: $(cat "$work/window.txt")"
[ -f "$work/home/xdg/Vellumora/folder_config.json" ] ||
    fail "the window kept its folder memory elsewhere than the CLI's configuration folder"

# A run over two documents of the corpus as that user.
if [ -d "$corpus" ]; then
    cp "$corpus/docx4j__invoice.docx" "$corpus/docxjs__table_document.docx" "$work/docs/"
    echo '[{"type": "heading_to_text", "name": "标题转正文"}]' >"$work/steps.json"
    $run_as env $user_env "$cli" run --steps "$work/steps.json" --output "$work/home/out" \
        "$work/docs/docx4j__invoice.docx" "$work/docs/docxjs__table_document.docx" \
        >"$work/run.txt" 2>&1 || fail "the run failed: $(cat "$work/run.txt")"
    for name in docx4j__invoice docxjs__table_document; do
        [ -s "$work/home/out/${name}_processed.docx" ] || fail "no output for $name"
    done
else
    echo "note: no corpus at $corpus; the run over documents is left out"
fi

[ "$failures" = 0 ] || exit 1
echo "package $(basename "$deb"): control data, files, validators and programs as expected"
