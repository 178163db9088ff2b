#!/usr/bin/env bash
# dpi-session.sh DPI PROGRAM [ARGS...]: runs a test program on a display of DPI dots per inch.
#
# Wine reads the density (REG_DWORD LogPixels under HKEY_CURRENT_CONFIG\Software\Fonts) in every process
# as it starts, so a value changed in the tests' shared prefix would reach any test program started
# meanwhile, and one left behind by a test that was killed would reach every later one. The program runs
# instead under a copy of that prefix (made once, again when the prefix is made again) with a wineserver
# of its own, on the same display; the copy keeps reporting Windows 10 as its source does.
set -euo pipefail
dpi=$1
shift
base=${WINEPREFIX:?the test command sets up the tests\' Wine prefix}
copy=$base-dpi
if [[ ! -e $copy/.vistroma-prefix || $(<"$copy/.vistroma-prefix") != $(<"$base/.vistroma-prefix") ]]; then
  WINEPREFIX=$copy wineserver -k >/dev/null 2>&1 || true
  rm -rf "$copy"
  cp -a "$base" "$copy.tmp"
  mv "$copy.tmp" "$copy"
fi
export WINEPREFIX=$copy
wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
status=0
VISTROMA_EXPECT_DPI=$dpi wine "$@" || status=$?
# Only this prefix's server and what still runs under it.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
exit "$status"
