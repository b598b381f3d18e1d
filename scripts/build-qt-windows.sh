#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows (MinGW-w64, static) from Debian's own qt6-base source, once per machine,
# into a cache folder that the Windows build of the editor then uses (scripts/package-windows.sh,
# scripts/test-windows.sh).
#
#   scripts/build-qt-windows.sh              builds it, or does nothing when the cache already holds it
#   scripts/build-qt-windows.sh --background starts the build in the background and returns; its progress
#                                            goes to <cache>.log (tail -f it)
#   scripts/build-qt-windows.sh --prefix     prints the cache folder
#
# The cache is /var/cache/orvcfg/qt6-mingw-<version>, or the folder that ORVCFG_QT_WINDOWS names. A build
# that ends in the middle leaves no cache; the next run starts it again. Two runs at once wait for each
# other. It takes about an hour on two cores and needs about 6 GB of disk while it runs (103 MB stay).
#
# Why a build of our own: Debian has no Qt for MinGW. Debian's source (the same version as its qt6-base-dev,
# whose host tools moc, rcc and uic the cross build runs) keeps the Windows build's libraries in step with
# the Linux ones the editor is tested with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
qt_version=6.4.2
prefix="${ORVCFG_QT_WINDOWS:-/var/cache/orvcfg/qt6-mingw-$qt_version}"
stamp="$prefix/.orvcfg-qt-complete"
log="$prefix.log"

case "${1:-}" in
  --prefix)
    echo "$prefix"
    exit 0
    ;;
  --background)
    if [ -f "$stamp" ]; then
      echo "Qt for Windows is already built in $prefix"
      exit 0
    fi
    mkdir -p "$(dirname "$prefix")"
    nohup "$0" >"$log" 2>&1 </dev/null &
    echo "Building Qt for Windows in the background (pid $!); progress: tail -f $log"
    exit 0
    ;;
  "") ;;
  *)
    echo "usage: $0 [--background | --prefix]" >&2
    exit 2
    ;;
esac

if [ -f "$stamp" ]; then
  echo "Qt for Windows: reusing $prefix"
  exit 0
fi

"$root/scripts/install-deps.sh" qt-windows

mkdir -p "$(dirname "$prefix")"
# One build at a time: a second run waits here and then finds the first one's result.
exec 9>"$prefix.lock"
if ! flock -n 9; then
  echo "Qt for Windows: another build is running (see $log); waiting for it"
  flock 9
fi
if [ -f "$stamp" ]; then
  echo "Qt for Windows: reusing $prefix"
  exit 0
fi

work="$prefix.build"
rm -rf "$work" "$prefix"
mkdir -p "$work"
started=$SECONDS
step() { echo "== Qt for Windows [$(((SECONDS - started) / 60)) min]: $*"; }

# The source package comes through apt with a source list of our own (the machine's archive, as deb-src),
# so the machine's apt configuration stays as it is and no root is needed for this step.
step "fetching Debian's qt6-base source"
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
: >"$apt_dir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f" >>"$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # deb822 stanzas: each Debian one once more, as deb-src.
  awk 'BEGIN { RS = ""; ORS = "\n\n" } /debian/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
    "$f" >"$apt_dir/$(basename "$f")"
done
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
             -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
apt-get "${apt_options[@]}" update -qq
# Exactly the version of the host's Qt, whose tools the cross build runs.
source_version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)"
case "$source_version" in
  "$qt_version"*) ;;
  *) echo "the host's Qt is $source_version, not $qt_version" >&2; exit 1 ;;
esac
(cd "$work" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$source_version" -qq)
(cd "$work" && dpkg-source --no-check -x qt6-base_*.dsc source >/dev/null)
src="$work/source"

# Qt's build compiles with this toolchain file, and Qt's installed qt.toolchain.cmake names it, so it is
# kept in the cache beside Qt (a checkout of the editor may move; the cache does not).
mkdir -p "$prefix"
toolchain="$prefix/mingw-w64-x86_64-posix.cmake"
cat >"$toolchain" <<'CMAKE'
# MinGW-w64 (posix threads) for 64-bit Windows, as Qt for Windows in this folder was built with.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
CMAKE

# What is left out is what the editor does not use. Debian's "+dfsg" source has no wintab, hence no tablet
# events; without direct2d, Qt 6.4's Windows plugin only links without DirectWrite 3 as well.
step "configuring"
mkdir -p "$work/build"
(cd "$work/build" && "$src/configure" -prefix "$prefix" -qt-host-path /usr \
  -xplatform win32-g++ -static -static-runtime -release \
  -nomake examples -nomake tests \
  -no-opengl -no-dbus -no-icu -no-glib -no-pkg-config -no-zstd -no-direct2d \
  -no-feature-directwrite3 -no-feature-vulkan -no-feature-sql -no-feature-network -no-feature-concurrent \
  -no-feature-xml -no-feature-printsupport -no-feature-tabletevent \
  -qt-zlib -qt-libpng -no-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype -qt-doubleconversion \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 ||
  { tail -n 60 "$work/configure.log"; exit 1; }

step "building (about an hour on two cores)"
# Ninja's status line, one line every 50 steps, is the progress.
cmake --build "$work/build" --parallel "$(nproc)" 2>&1 |
  awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); if (n[1] % 50 == 0 || n[1] == n[2]) { print "   " $1; fflush() } next } { print; fflush() }'
[ "${PIPESTATUS[0]}" -eq 0 ]

step "installing into $prefix"
cmake --install "$work/build" >/dev/null
# Qt's licence texts go with every program linked against it, and so do those of the third-party parts
# built into it (what qt_attribution.json names, with the licence files beside it); parts of platforms and
# features this build leaves out stay out.
mkdir -p "$prefix/licenses/3rdparty"
cp "$src/LICENSES/"* "$prefix/licenses/"
cp "$src/debian/copyright" "$prefix/licenses/debian-copyright"
for part in "$src"/src/3rdparty/*/; do
  name="$(basename "$part")"
  case "$name" in android | gradle | wasm | xcb | dbus-ifaces | VulkanMemoryAllocator | libjpeg | libpsl) continue ;; esac
  [ -f "$part/qt_attribution.json" ] || continue
  mkdir -p "$prefix/licenses/3rdparty/$name"
  find "$part" -maxdepth 1 -type f \( -iname '*licen[cs]e*' -o -iname 'copying*' -o -name qt_attribution.json \) \
    -exec cp {} "$prefix/licenses/3rdparty/$name/" \;
done
touch "$stamp"
rm -rf "$work"
step "done: $(du -sh "$prefix" | cut -f1) in $prefix"
