# shellcheck shell=bash
# Sourced by the scripts that build the Windows programs or run them under Wine (test-windows.sh,
# package-windows.sh, check-windows-package.sh, bench-startup-windows.sh), from the repository's root with
# root set to it: the Qt for Windows, the cross build's configure, the Linux orvcfg-cli that the Windows one
# is compared with, a fresh Wine prefix in a Czech locale and the Wine desktop on a virtual X server.
#
# Every call of Wine has a time limit (wine_run, wineserver_run): a Wine that hangs ends the script instead of
# holding it, and the CI job behind it, until the job's own limit.

# The Qt for Windows of scripts/build-qt-windows.sh, built first when the machine does not have it yet
# (about an hour, once). Sets qt to its folder.
windows_qt() {
  scripts/build-qt-windows.sh
  qt="$(scripts/build-qt-windows.sh --prefix)"
}

# windows_configure FOLDER CMAKE-ARGUMENTS...: FOLDER configured as a MinGW-w64 cross build of the editor
# and orvcfg-cli against the Qt for Windows (windows_qt first). The toolchain file counts only when a folder
# is configured the first time: a folder configured without this Qt starts afresh.
windows_configure() {
  local folder="$1"
  shift
  if [ -f "$folder/CMakeCache.txt" ] && ! grep -q "^QT_HOST_PATH:.*=/usr$" "$folder/CMakeCache.txt"; then
    rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
  fi
  cmake --no-warn-unused-cli -S . -B "$folder" -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-x86_64.cmake" -DQT_HOST_PATH=/usr \
    -DORVCFG_BUILD_GUI=ON "$@" >/dev/null
}

# The Linux orvcfg-cli that the Windows one is compared with: the one that ORVCFG_LINUX_CLI names
# (scripts/test.sh gives its sanitized build's), or build/bin/orvcfg-cli, built when it is missing. Sets
# linux_cli.
linux_cli_to_compare() {
  linux_cli="${ORVCFG_LINUX_CLI:-$root/build/bin/orvcfg-cli}"
  if [ ! -x "$linux_cli" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)" --target orvcfg-cli >/dev/null
    linux_cli="$root/build/bin/orvcfg-cli"
  fi
}

# wine_run SECONDS PROGRAM ARGUMENTS...: PROGRAM under Wine, ended after SECONDS (exit status 124 then).
wine_run() {
  local seconds="$1"
  shift
  timeout "$seconds" "$wine" "$@"
}
# wineserver_run ARGUMENTS...: Wine's server with ARGUMENTS, ended after a minute; -w waits for every Wine
# program to end.
wineserver_run() { timeout 60 "$wineserver" "$@"; }

# wine_prefix FOLDER: a fresh Wine prefix in FOLDER/wine-prefix under a Czech locale made in FOLDER/locale
# (LOCPATH, so it needs no root and outlives a locale-gen run): Wine takes its ANSI code page from the
# locale, and 1250 is the operators'. Sets wine, wineserver, WINEPREFIX and the locale; Wine's server stops
# when the script ends.
wine_prefix() {
  local work="$1"
  export LOCPATH="$work/locale"
  if [ ! -d "$LOCPATH/cs_CZ.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i cs_CZ -f UTF-8 "$LOCPATH/cs_CZ.UTF-8"
  fi
  export LC_ALL=cs_CZ.UTF-8 LANG=cs_CZ.UTF-8
  # Debian 12 keeps the 64-bit loader out of the PATH.
  wine=/usr/lib/wine/wine64
  wineserver=/usr/lib/wine/wineserver
  export WINEPREFIX="$work/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap 'wineserver_run -k 2>/dev/null || true; [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true' EXIT
  rm -rf "$WINEPREFIX"
  # Made before anything else runs under Wine: made on the fly by the first program, it would take its time
  # out of that program.
  wine_run 300 wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
  wineserver_run -w
  if ! wine_run 60 reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP | grep -q 'REG_SZ *1250'; then
    echo "Wine's ANSI code page is not 1250: is the cs_CZ.UTF-8 locale there?" >&2
    exit 1
  fi
}

# wine_desktop FOLDER XVFB-ARGUMENTS...: a fresh Wine prefix in FOLDER (wine_prefix) on an Xvfb display
# started with XVFB-ARGUMENTS, with a dialog font that has the Czech letters. Sets DISPLAY and xvfb_pid
# besides what wine_prefix sets; Wine and Xvfb stop when the script ends.
wine_desktop() {
  local work="$1"
  shift
  exec 3< <(Xvfb -displayfd 1 "$@" -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  local display
  read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; kill "$xvfb_pid" 2>/dev/null; exit 1; }
  export DISPLAY=":$display"
  wine_prefix "$work"
  # Windows' dialog font is Tahoma or Segoe UI, which a fresh prefix lacks; without them Wine draws the
  # editor's texts in a font without "Č" (and, with some, no digits in the fields). A real Windows has them.
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/"
  for font in "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine_run 60 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$font" \
      /d "DejaVu Sans" /f >/dev/null 2>&1
  done
  wineserver_run -w
}
