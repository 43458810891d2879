#!/bin/sh
# Runs the test command (.ci/run) over a clean clone of this repository's
# HEAD inside a fresh Debian 12 root made by debootstrap --variant=minbase,
# where nothing but what scripts/install-deps.sh names is installed: a
# machine that happens to have a tool cannot hide its absence from the list.
# As root; the shared test material (../shared) is copied beside the clone.
# It fetches about two gigabytes of Debian packages and builds everything
# twice, so it takes the better part of an hour; CI does not run it.
# Usage: sh scripts/chroot-ci.sh   (CMAKE_BUILD_PARALLEL_LEVEL: build jobs, 8 unless set)
set -eu
cd "$(dirname "$0")/.."
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap

root=$(mktemp -d)
chmod 755 "$root"
cleanup() {
    for mount in dev/pts dev proc; do
        umount "$root/$mount" 2>/dev/null || true
    done
    # Never delete through a mount that is still there.
    if grep -q " $root/" /proc/mounts; then
        echo "left $root in place: something is still mounted inside it"
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

echo "debootstrap into $root"
debootstrap --variant=minbase bookworm "$root" >"$root.log" 2>&1 || { tail "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount -t devpts devpts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mkdir -p "$root/src"
git clone --quiet . "$root/src/vellumora"
if [ -d ../shared ]; then
    cp -r ../shared "$root/src/shared"
fi
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-8}" \
    sh -c 'cd /src/vellumora && sh .ci/run'
echo "the test command passed in a fresh Debian 12 root"
