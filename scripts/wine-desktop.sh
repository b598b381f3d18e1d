# Sourced by the scripts that run orvcfg.exe under Wine on a virtual X server (check-windows-package.sh,
# bench-startup-windows.sh). wine_desktop FOLDER XVFB-ARGUMENTS...: a fresh Wine prefix in FOLDER under a
# Czech locale (Wine takes its code page from it, as on the operators' machines; see test-windows.sh), on an
# Xvfb display started with XVFB-ARGUMENTS, with a dialog font that has the Czech letters. Sets wine,
# wineserver, WINEPREFIX, DISPLAY and the locale; Wine and Xvfb stop when the script ends.
wine_desktop() {
  local work="$1"
  shift
  export LOCPATH="$work/locale"
  mkdir -p "$LOCPATH"
  localedef -i cs_CZ -f UTF-8 "$LOCPATH/cs_CZ.UTF-8"
  export LC_ALL=cs_CZ.UTF-8 LANG=cs_CZ.UTF-8
  wine=/usr/lib/wine/wine64
  wineserver=/usr/lib/wine/wineserver
  export WINEPREFIX="$work/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

  exec 3< <(Xvfb -displayfd 1 "$@" -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  trap '"$wineserver" -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
  local display
  read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display"

  "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
  # Windows' dialog font is Tahoma or Segoe UI, which a fresh prefix lacks; without them Wine draws the
  # editor's texts in a font without "Č" (and, with some, no digits in the fields). A real Windows has them.
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/"
  for font in "MS Shell Dlg" "MS Shell Dlg 2"; do
    "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$font" \
      /d "DejaVu Sans" /f >/dev/null 2>&1
  done
  "$wineserver" -w
}
