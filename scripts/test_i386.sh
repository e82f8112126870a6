#!/usr/bin/env bash
# Builds the Linux programs for 32-bit x86 and runs their tests there (all but the Windows
# programs' under Wine): in a Debian 12 i386 root that debootstrap makes in build/i386-root, or
# in I386_ROOT, made once and reused. install_deps.sh --linux-tests installs the packages in the
# root; the build is build/linux-i386 (the preset linux-i386), beside the others, and stops at a
# warning.
#   bash scripts/test_i386.sh [ctest arguments...]     e.g. -R Strip --label-exclude large
# Needs root (debootstrap, chroot, mounts) on an x86-64 machine, which runs i386 programs as
# they are. The root's /proc, /dev and the source are mounted in a mount and process namespace
# of this script's own: they go when it ends, however it ends, with every process started in
# the root. /dev there is a tmpfs with the few devices programs open; no device of the machine
# is ever within the root's reach.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
root=${I386_ROOT:-$source/build/i386-root}
[ "$(id -u)" -eq 0 ] || { echo "test_i386: must run as root (debootstrap, chroot)" >&2; exit 2; }

# The mirror the machine's own apt sources use, so that a machine behind a mirror of its own
# reaches it; else Debian's.
host_sources=/etc/apt/sources.list.d/debian.sources
mirror=http://deb.debian.org/debian
if [ -f "$host_sources" ]; then
  first=$(sed -n 's/^URIs: *\([^ ]*debian\/*\)$/\1/p' "$host_sources" | head -n 1)
  [ -n "$first" ] && mirror=$first
fi

if [ ! -f "$root/etc/debian_version" ] || [ ! -f "$root/.made" ]; then
  command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
  }
  rm -rf "$root.new"
  mkdir -p "$(dirname "$root")"
  debootstrap --arch=i386 --variant=minbase bookworm "$root.new" "$mirror"
  [ -f "$host_sources" ] && cp "$host_sources" "$root.new/etc/apt/sources.list.d/" &&
    rm -f "$root.new/etc/apt/sources.list"
  mkdir -p "$root.new/src"
  touch "$root.new/.made"
  rm -rf "$root"
  mv "$root.new" "$root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# Inside the namespaces: the mounts, then the build and tests in the root.
inside='
set -euo pipefail
root=$1 source=$2 build=$3
shift 3
tests=("$@")
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=755,size=16m dev "$root/dev"
for device in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
  set -- $device
  mknod -m 666 "$root/dev/$1" c "$2" "$3"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
for stream in "stdin 0" "stdout 1" "stderr 2"; do
  set -- $stream
  ln -s "/proc/self/fd/$2" "$root/dev/$1"
done
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mount --bind "$source" "$root/src"
# The BMP suite, where the tests look for it from the source (/src/../shared/corpus/bmpsuite).
if [ -d "$source/../shared/corpus/bmpsuite" ]; then
  mkdir -p "$root/shared/corpus/bmpsuite"
  mount --bind -o ro "$source/../shared/corpus/bmpsuite" "$root/shared/corpus/bmpsuite"
fi
exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 CI="${CI:-}" bash -c "$build" bash "${tests[@]}"
'
# shellcheck disable=SC2016
build='
set -euo pipefail
cd /src
bash scripts/install_deps.sh --linux-tests
cmake --preset linux-i386 -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset linux-i386
ctest --preset linux-i386 -j "$(nproc)" "$@"
'
exec unshare --mount --pid --fork --propagation private \
  bash -c "$inside" bash "$root" "$source" "$build" "$@"
