#!/usr/bin/env bash
# Cross-builds the Windows programs orvcfg.exe (the editor) and orvcfg-cli.exe with MinGW-w64 against the
# static Qt for Windows (scripts/build-qt-windows.sh, which this runs first: half an hour to an hour the
# first time on a machine, nothing afterwards), and packs them into build-windows/orvcfg-windows-x86_64.zip:
# unpacked anywhere, the two programs run, since they import Windows' own DLLs only; the licences of Qt and
# of the other parts built into them come with them. Then it tries the zip under Wine
# (scripts/check-windows-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="$(nproc)"
build=build-windows-release
name=orvcfg-windows-x86_64
zip="$root/build-windows/$name.zip"

scripts/install-deps.sh windows
. scripts/windows-lib.sh
windows_qt

echo "== Windows package: building orvcfg.exe and orvcfg-cli.exe"
windows_configure "$build" -DCMAKE_BUILD_TYPE=Release -DORVCFG_BUILD_TESTS=OFF
cmake --build "$build" -j"$jobs" --target orvcfg orvcfg-cli

stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage/licenses"
for program in orvcfg orvcfg-cli; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/bin/$program.exe"
done

# Every DLL a program imports must be one that every Windows has, or the zip would not run where it is
# unpacked.
declare -A system_dll
for dll in advapi32 authz comdlg32 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt netapi32 ole32 \
           oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32; do
  system_dll[$dll.dll]=1
done
for program in orvcfg orvcfg-cli; do
  while read -r dll; do
    lower="$(echo "$dll" | tr 'A-Z' 'a-z')"
    # The API sets (api-ms-win-*) are names of parts of Windows itself.
    case "$lower" in api-ms-win-*) continue ;; esac
    if [ -z "${system_dll[$lower]:-}" ]; then
      echo "$program.exe imports $dll, which is not a Windows system DLL" >&2
      exit 1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$stage/$program.exe" | sed -n 's/^\s*DLL Name: //p')
done

# The notices: Qt's licences and those of the parts built into Qt and into the programs.
mkdir -p "$stage/licenses/qt"
cp -r "$qt/licenses/." "$stage/licenses/qt/"
mingw_doc=/usr/share/doc
for package in gcc-mingw-w64-base mingw-w64-x86-64-dev; do
  if [ -f "$mingw_doc/$package/copyright" ]; then
    cp "$mingw_doc/$package/copyright" "$stage/licenses/$package.copyright"
  fi
done
cp /usr/share/doc/qt6-translations-l10n/copyright "$stage/licenses/qt6-translations-l10n.copyright"
# The operator's README is Czech, in UTF-8 with a byte order mark: Notepad of every Windows version reads
# it so, whatever the machine's code page; without the mark older ones would take it for the ANSI code page.
# Windows' own editors read CR LF.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' data/windows-readme.txt; } >"$stage/README.txt"

rm -f "$zip"
mkdir -p "$(dirname "$zip")"
(cd "$build/package" && cmake -E tar cf "$zip" --format=zip "$name")
echo "== Windows package: $zip ($(du -h "$zip" | cut -f1))"

scripts/check-windows-package.sh "$zip"
