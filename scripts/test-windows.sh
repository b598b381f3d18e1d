#!/usr/bin/env bash
# Cross-builds the core, orvcfg-cli, the editor and all their tests for 64-bit Windows (MinGW-w64, with the
# static Qt for Windows of scripts/build-qt-windows.sh, which this builds first when the machine does not
# have it yet: about an hour, once) and runs them under Wine in a Czech locale, so that the ANSI code page
# is 1250 as on the service's machines; the editor's tests whose subject is the crossing of paths between
# Qt and the core run once more in a locale whose code page lacks Czech letters. Then it checks that the
# Windows orvcfg-cli prints and writes the same bytes as the Linux one (build/bin/orvcfg-cli, or the one
# that ORVCFG_LINUX_CLI names: scripts/test.sh gives its sanitized build's).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="$(nproc)"
out=build-windows

scripts/install-deps.sh windows
. scripts/windows-lib.sh
windows_qt

echo "== Windows: cross build (MinGW-w64) and tests under Wine"
linux_cli_to_compare
mkdir -p "$out"
wine_prefix "$root/$out"
export TZ=UTC

# What Qt needs in the prefix, given as Windows' own environment of every program in it: Wine passes no
# QT_ variable of ours on. The offscreen platform on Windows reads its fonts from a folder (Debian's DejaVu,
# which has every Czech letter, also in a fixed-pitch face); QtTest writes its log to the debugger unless
# told to use the standard streams, since a program that Wine starts without a terminal has no console.
for setting in 'QT_QPA_FONTDIR=Z:\usr\share\fonts\truetype\dejavu' 'QT_FORCE_STDERR_LOGGING=1'; do
  wine_run 60 reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f >/dev/null 2>&1
done
wineserver_run -w

# -O1 without debug information compiles in less than half the time of -O2 -g; assertions stay on.
windows_configure "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1
cmake --build "$out" -j"$jobs"

# Wine's server and its own background programs (services, the device manager) run for all the tests,
# started here by a program that ends at once: started by a test, they would hold that test's output open,
# and ctest would count the test as running until the last one ended.
wineserver_run -p >/dev/null 2>&1 </dev/null
wine_run 120 cmd /c exit >/dev/null 2>&1 </dev/null
if ! ctest --test-dir "$out" --output-on-failure --verbose -j"$jobs" >"$out/ctest.log" 2>&1; then
  cat "$out/ctest.log"
  exit 1
fi
grep -E '^[0-9]+: (\[  PASSED  \]|Totals:)' "$out/ctest.log" || true
tail -n 3 "$out/ctest.log"

echo "== Windows: the editor's path crossings in code page 1252"
# C.UTF-8 gives Wine's ANSI code page 1252, which has "ž" but neither "č" nor "ř": the editor must still
# reach the files with Czech letters in their paths, through code page 1250 and the wide API.
for test in command_line_test import_job_dialog_test; do
  if ! (cd "$out/tests/editor" && LC_ALL=C.UTF-8 wine_run 300 "./$test.exe" -platform offscreen \
        >"$root/$out/$test-cp1252.log" 2>&1); then
    cat "$out/$test-cp1252.log"
    exit 1
  fi
  grep -E '^Totals:' "$out/$test-cp1252.log"
done

echo "== Windows: orvcfg-cli against the Linux build"
# Both programs work on copies in folders of their own, with the same relative file name, the same fixed
# time stamp and the same time zone; what they print and write must agree byte for byte.
export SOURCE_DATE_EPOCH=1765843200
check="$out/cli-check"
rm -rf "$check"
failed=0
for sample in examples/orv.cfg tests/data/cli_dump_all_kinds.cfg; do
  for platform in linux windows; do
    dir="$check/$(basename "$sample" .cfg)/$platform"
    mkdir -p "$dir"
    cp "$sample" "$dir/orv.cfg"
    cp "$sample" "$dir/in-place.cfg"
    chmod u+w "$dir/orv.cfg" "$dir/in-place.cfg"
    if [ "$platform" = linux ]; then
      run=("$linux_cli")
    else
      run=(wine_run 120 "$root/$out/bin/orvcfg-cli.exe")
    fi
    for command in dump format check; do
      code=0
      (cd "$dir" && "${run[@]}" "$command" orv.cfg >"$command.out" 2>"$command.err") || code=$?
      echo "$code" >"$dir/$command.code"
    done
    code=0
    (cd "$dir" && "${run[@]}" format in-place.cfg --in-place >in-place.out 2>&1) || code=$?
    echo "$code" >"$dir/in-place.code"
  done
  linux="$check/$(basename "$sample" .cfg)/linux"
  windows="$check/$(basename "$sample" .cfg)/windows"
  for file in dump.out dump.code format.out format.code check.out check.code in-place.cfg in-place.code orv.cfg; do
    if ! cmp -s "$linux/$file" "$windows/$file"; then
      echo "$sample: $file differs between Linux and Windows:" >&2
      cmp "$linux/$file" "$windows/$file" >&2 || true
      failed=1
    fi
  done
done
[ "$failed" -eq 0 ] || exit 1
echo "orvcfg-cli: dump, format, check and format --in-place agree byte for byte"

echo "== Windows: orvcfg-cli on a path with Czech letters"
# The program takes its arguments from the wide command line, so a path reaches the core whole also where
# the ANSI code page lacks some of its letters: C.UTF-8 gives Wine's code page 1252, which has "ž" but
# neither "č" nor "ř" (the narrow arguments would name another file there).
czech="$check/czech"
mkdir -p "$czech/Služby příliš"
cp examples/orv.cfg "$czech/Služby příliš/žluťoučký kůň.cfg"
chmod u+w "$czech/Služby příliš/žluťoučký kůň.cfg"
(cd "$czech" && "$linux_cli" dump 'Služby příliš/žluťoučký kůň.cfg' >linux.json)
for locale in cs_CZ.UTF-8 C.UTF-8; do
  code=0
  (cd "$czech" && LC_ALL=$locale wine_run 120 "$root/$out/bin/orvcfg-cli.exe" dump 'Služby příliš\žluťoučký kůň.cfg' \
    >"windows-$locale.json" 2>"windows-$locale.err") || code=$?
  if [ "$code" -ne 0 ] || ! cmp -s "$czech/linux.json" "$czech/windows-$locale.json"; then
    echo "dump of a Czech path in $locale: exit $code, output differs from the Linux build's:" >&2
    cat "$czech/windows-$locale.err" >&2
    failed=1
  fi
  code=0
  (cd "$czech" && LC_ALL=$locale wine_run 120 "$root/$out/bin/orvcfg-cli.exe" format --in-place \
    'Služby příliš\žluťoučký kůň.cfg' >/dev/null 2>"in-place-$locale.err") || code=$?
  if [ "$code" -ne 0 ] || ! cmp -s examples/orv.cfg "$czech/Služby příliš/žluťoučký kůň.cfg" ||
    [ "$(ls -A "$czech/Služby příliš")" != "žluťoučký kůň.cfg" ]; then
    echo "format --in-place of a Czech path in $locale: exit $code, or the file or its folder is not as expected:" >&2
    cat "$czech/in-place-$locale.err" >&2
    ls -A "$czech/Služby příliš" >&2
    failed=1
  fi
done
# A character that code page 1250 does not have names no file the core could reach: refused, not made "?".
code=0
(cd "$czech" && wine_run 120 "$root/$out/bin/orvcfg-cli.exe" dump 'Ωmega.cfg' >/dev/null 2>omega.err) || code=$?
if [ "$code" -ne 2 ] || ! grep -q 'code page 1250' "$czech/omega.err"; then
  echo "an argument outside code page 1250: exit $code (not 2), or no message that says so:" >&2
  cat "$czech/omega.err" >&2
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "orvcfg-cli: dump and format --in-place reach a file with Czech letters in its path in both code pages"
