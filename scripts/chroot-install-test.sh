#!/bin/sh
# Installs the Debian package into a fresh Debian 12 root (debootstrap
# minbase, as root) and tries it there as a user would: vellumora-cli
# --version, a run over two corpus documents, the window started with a
# document keeping its folder memory in ~/.config/Vellumora, the validators
# over the installed desktop entry and metainfo, and removal leaving nothing
# but the user's configuration. It fetches some hundred megabytes of Debian
# packages and takes minutes, so CI leaves it to tests/package/.
# Usage: sh scripts/chroot-install-test.sh [PACKAGE.deb]   (default: the one
#        scripts/package.sh made)
set -eu
cd "$(dirname "$0")/.."
deb=${1:-$(ls build-package/vellumora_*.deb | tail -n 1)}
corpus=../shared/corpus/public
id=io.github.vellumora.Vellumora
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap

root=$(mktemp -d)
chmod 755 "$root"
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    # Never delete through a mount that is still there.
    if grep -q " $root/" /proc/mounts; then
        echo "left $root in place: something is still mounted inside it"
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "debootstrap into $root"
debootstrap --variant=minbase bookworm "$root" >"$root.log" 2>&1 || { tail "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" "$@"; }
as_user() { chroot --userspec=1000:1000 "$root" env HOME=/home/user "$@"; }

cp "$deb" "$root/tmp/"
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null
in_root apt-get install -y -qq --no-install-recommends desktop-file-utils appstream >/dev/null
in_root useradd --create-home --uid 1000 user

as_user vellumora-cli --version >"$root/tmp/version.txt"
cat "$root/tmp/version.txt"
grep -qx '配置目录: /home/user/.config/Vellumora' "$root/tmp/version.txt" ||
    fail "--version names another configuration folder"

mkdir -p "$root/tmp/docs"
cp "$corpus/docx4j__invoice.docx" "$corpus/docxjs__table_document.docx" "$root/tmp/docs/"
chmod -R a+rwX "$root/tmp/docs"
echo '[{"type": "heading_to_text", "name": "标题转正文"}]' >"$root/tmp/steps.json"
as_user vellumora-cli run --steps /tmp/steps.json --output /home/user/out \
    /tmp/docs/docx4j__invoice.docx /tmp/docs/docxjs__table_document.docx ||
    fail "the run over two documents failed"
for name in docx4j__invoice docxjs__table_document; do
    [ -s "$root/home/user/out/${name}_processed.docx" ] || fail "no output for $name"
done

as_user env QT_QPA_PLATFORM=offscreen timeout 5 vellumora /tmp/docs/docx4j__invoice.docx \
    >"$root/tmp/window.txt" 2>&1 || true
cat "$root/tmp/window.txt"
[ -f "$root/home/user/.config/Vellumora/folder_config.json" ] ||
    fail "the window kept no folder memory in ~/.config/Vellumora"

in_root desktop-file-validate "/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
in_root appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate"

installed=$(in_root dpkg -L vellumora)
in_root apt-get purge -y -qq vellumora >/dev/null
for file in $installed; do
    [ -d "$root$file" ] || [ ! -e "$root$file" ] || fail "$file is left after removal"
done
[ -f "$root/home/user/.config/Vellumora/folder_config.json" ] ||
    fail "removal took the user's configuration"

[ "$failures" = 0 ] || exit 1
echo "installed, used and removed $(basename "$deb") in a fresh Debian 12 root"
