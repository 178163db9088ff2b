#!/usr/bin/env bash
# Saving benchmark: the viewer writing a 6000 x 4000 picture as a JPEG of quality 90 (libjpeg-turbo
# encode, temporary file flushed to the disk, replace), beside libjpeg-turbo's cjpeg -quality 90 encoding
# the same pixels from a PPM, in the same run. Both sizes are printed too.
#   ./bench/save.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

command -v cjpeg >/dev/null || {
  log "installing libjpeg-turbo-progs"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q libjpeg-turbo-progs >/dev/null
}

big=$(bench_big_jpeg)
work=$(dirname "$big")

source "$VISTROMA_ROOT/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start
ours=$(wine "$VISTROMA_BUILD/bench/save_bench.exe" "$(winepath -w "$big")" 90 "$(winepath -w "$work/saved.jpg")" \
  "$(winepath -w "$work/pixels.ppm")" </dev/null 2>/dev/null | tr -d '\r')
our_save=$(awk '/^save/ {print $2}' <<<"$ours")
[[ -n $our_save ]] || die "save_bench failed"
cjpeg_ms=$(median_ms 7 sh -c 'cjpeg -quality 90 "$1" >"$2"' _ "$work/pixels.ppm" "$work/cjpeg.jpg")

printf '\n%-52s %10s %10s\n' "6000 x 4000 picture as JPEG, quality 90" "ms" "size"
printf '%-52s %10s %10s\n' "Vistroma SaveImage (temporary file, flush, replace)" "$our_save" "$(du -h "$work/saved.jpg" | cut -f1)"
printf '%-52s %10s %10s\n' "  cjpeg -quality 90 (native)" "$cjpeg_ms" "$(du -h "$work/cjpeg.jpg" | cut -f1)"
awk -v a="$our_save" -v c="$cjpeg_ms" 'BEGIN { printf "\nsave / cjpeg = %.2f (goal <= 1.3)\n", a / c }'
