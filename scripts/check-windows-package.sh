#!/usr/bin/env bash
# Tries the Windows zip as an operator would, under Wine on a virtual X server: unpacked into a fresh
# folder, orvcfg.exe opens a configuration in a folder with Czech letters, given as /c<path>, and shows
# "Orvane - konfigurace"; Esc ends it and leaves the file as it was; "Použít" writes the canonical file
# (what orvcfg-cli format makes of it) and nothing else beside it; a path with a character that code page
# 1250 lacks is refused with a box, and nothing is opened; the README.txt beside the programs is the Czech
# one, as Notepad reads it. A picture of the window goes to
# build-windows/orvcfg-under-wine.png. scripts/package-windows.sh runs this after it made the zip.
#
#   scripts/check-windows-package.sh [ZIP]     (default: build-windows/orvcfg-windows-x86_64.zip)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
zip="${1:-$root/build-windows/orvcfg-windows-x86_64.zip}"
check="$root/build-windows/package-check"

scripts/install-deps.sh windows-package
. scripts/windows-lib.sh
linux_cli_to_compare

echo "== Windows package: orvcfg.exe under Wine"
rm -rf "$check"
program_dir="$check/Zkouška balíčku"
config_dir="$check/Služby příliš"
mkdir -p "$program_dir" "$config_dir" "$check/screen"
(cd "$program_dir" && cmake -E tar xf "$zip")
exe="$(find "$program_dir" -name orvcfg.exe)"
config="$config_dir/žluťoučký kůň.cfg"
cp examples/orv.cfg "$config"
chmod u+w "$config"
"$linux_cli" format "$config" >"$check/canonical.cfg"

wine_desktop "$check" -screen 0 1024x768x24 -fbdir "$check/screen"
windows_config="$(wine_run 60 winepath -w "$config" 2>/dev/null)"

failed=0
fail() {
  echo "$*" >&2
  failed=1
}

# Starts the editor on the configuration in the background.
start_editor() {
  (cd "$check" && wine_run 180 "$exe" "/c$windows_config" >"$check/editor.log" 2>&1) &
  editor_pid=$!
}
# The editor's window, once it is shown; empty when none came within a minute.
editor_window() { timeout 60 xdotool search --sync --name "^Orvane - konfigurace$" | head -n 1 || true; }
wait_for_end() {
  for _ in $(seq 100); do
    kill -0 "$editor_pid" 2>/dev/null || return 0
    sleep 0.2
  done
  return 1
}

start_editor
window="$(editor_window)"
if [ -z "$window" ]; then
  fail "orvcfg.exe showed no window \"Orvane - konfigurace\""
  cat "$check/editor.log" >&2
  exit 1
fi
sleep 2  # the first paint and the status files
eval "$(xdotool getwindowgeometry --shell "$window")"
python3 tools/xwd_to_png.py "$check/screen/Xvfb_screen0" "$root/build-windows/orvcfg-under-wine.png" \
  "$X" "$Y" "$WIDTH" "$HEIGHT"
xdotool key --window "$window" Escape
wait_for_end || fail "Esc did not end orvcfg.exe"
cmp -s examples/orv.cfg "$config" || fail "Esc changed the file"

start_editor
window="$(editor_window)"
[ -n "$window" ] || { fail "orvcfg.exe showed no window the second time"; exit 1; }
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
# "Použít" stands left of "Zavřít" in the window's lower right corner.
xdotool mousemove --window "$window" $((WIDTH - 135)) $((HEIGHT - 17)) click 1
wait_for_end || fail "\"Použít\" did not end orvcfg.exe"
# The header's sixth line holds the time of writing.
if ! cmp -s <(sed 6d "$check/canonical.cfg") <(sed 6d "$config"); then
  fail "\"Použít\" did not write the canonical file:"
  diff <(sed 6d "$check/canonical.cfg") <(sed 6d "$config") >&2 || true
fi
[ "$(ls -A "$config_dir")" = "$(basename "$config")" ] || fail "the save left files beside it: $(ls -A "$config_dir")"

# A path with a character that code page 1250 lacks names no file the editor could reach: it says so in a
# box of its own and ends, opening nothing.
(cd "$check" && wine_run 180 "$exe" "/cΩmega.cfg" >"$check/refusal.log" 2>&1) &
editor_pid=$!
box="$(timeout 60 xdotool search --sync --name "^ORV konfigurace$" | head -n 1 || true)"
if [ -z "$box" ]; then
  fail "a path outside code page 1250 brought no box \"ORV konfigurace\""
else
  xdotool key --window "$box" Return
  wait_for_end || fail "orvcfg.exe did not end after the box about the path"
  wait "$editor_pid" && code=0 || code=$?
  [ "$code" -eq 2 ] || fail "orvcfg.exe ended with $code after refusing the path, not 2"
fi
[ ! -e "$check/Ωmega.cfg" ] || fail "a file was made for the refused path"

# The operator's README beside the programs: Czech, UTF-8 with its byte order mark, CR LF.
readme="$(dirname "$exe")/README.txt"
if [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" != "efbbbf" ]; then
  fail "README.txt does not begin with the UTF-8 byte order mark"
elif ! iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null 2>&1 || ! grep -q "Editor konfigurace Orvane pro Windows" "$readme"; then
  fail "README.txt is not the Czech README in UTF-8"
elif grep -q $'[^\r]$' "$readme"; then
  fail "README.txt has lines not ended by CR LF"
fi
[ "$failed" -eq 0 ] || exit 1
echo "orvcfg.exe: opened $config, Esc left it as it was, \"Použít\" wrote it; picture: build-windows/orvcfg-under-wine.png"
