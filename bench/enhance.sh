#!/usr/bin/env bash
# Enhancement benchmark: the three one-click enhancements on a 6000 x 4000 picture, beside ImageMagick
# doing the same operation on one thread in the same run (-brightness-contrast 20x0, -modulate 100,120,
# -convolve with the same 3 x 3 kernel divided by 10). ImageMagick reads a memory-mapped cache and writes
# nothing; the time of that read alone is taken off, so both columns are the operation itself.
#   ./bench/enhance.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

big=$(bench_big_jpeg)
work=$(dirname "$big")

source "$VISTROMA_ROOT/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start
ours=$(wine "$VISTROMA_BUILD/bench/enhance_bench.exe" "$(winepath -w "$big")" "$(winepath -w "$work/enhance.ppm")" \
  </dev/null 2>/dev/null | tr -d '\r')
[[ -n $(awk '/^brighter/ {print $2}' <<<"$ours") ]] || die "enhance_bench failed"
convert "$work/enhance.ppm" "$work/enhance.mpc"

im() { median_ms 5 convert -limit thread 1 "$work/enhance.mpc" "$@" null:; }
base=$(im)
declare -A ref=(
  [brighter]=$(im -brightness-contrast 20x0)
  [colourful]=$(im -modulate 100,120)
  [sharper]=$(im -define convolve:scale=0.1 -morphology Convolve '3x3: -1,-1,-1 -1,18,-1 -1,-1,-1')
)
declare -A op=([brighter]="-brightness-contrast 20x0" [colourful]="-modulate 100,120" [sharper]="-convolve 3x3 kernel")

printf '\n%-52s %10s %12s %8s\n' "6000 x 4000 picture, one thread" "ours ms" "ImageMagick" "ratio"
for name in brighter colourful sharper; do
  mine=$(awk -v n="$name" '$1 == n {print $2}' <<<"$ours")
  theirs=$(awk -v a="${ref[$name]}" -v b="$base" 'BEGIN { printf "%.1f", a - b }')
  printf '%-52s %10s %12s %8s\n' "$name (ImageMagick ${op[$name]})" "$mine" "$theirs" \
    "$(awk -v a="$mine" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
done
printf '(ImageMagick reading its cache alone: %s ms, taken off; goal: ratio <= 1.0)\n' "$base"
