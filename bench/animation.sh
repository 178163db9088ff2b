#!/usr/bin/env bash
# Animation memory benchmark: a generated GIF of 300 frames on a 2000 x 2000 screen (16 MB per composed
# frame, 4.8 GB were every frame held) played once round in a 1600 x 1000 view. Prints the player's peak
# working set and private bytes as it reports them, the peak RSS of its whole Wine process, and the peak
# RSS of ImageMagick's identify reading the same file.
#   ./bench/animation.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

work=$VISTROMA_BUILD/bench/work
mkdir -p "$work"
gif=$work/anim_300x2000.gif
if [[ ! -s $gif ]]; then
  log "making a 300-frame 2000 x 2000 GIF"
  # A full first frame, then small frames moving over it: ImageMagick itself never holds large frames.
  frames=()
  for ((i = 1; i < 300; i++)); do
    frames+=(-page "2000x2000+$(((i * 37) % 1900))+$(((i * 53) % 1900))" -size 100x100 "xc:rgb($((i % 256)),40,200)")
  done
  convert -delay 2 -page 2000x2000+0+0 -size 2000x2000 gradient:'#204080'-'#c0a020' "${frames[@]}" -loop 0 "$gif"
fi

peak_rss_mb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}'; }

source "$VISTROMA_ROOT/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start
report=$work/animation_bench.txt
wine_rss=$(peak_rss_mb sh -c 'wine "$1" "$2" </dev/null 2>/dev/null | tr -d "\r" >"$3"' _ \
  "$VISTROMA_BUILD/bench/animation_bench.exe" "$(winepath -w "$gif")" "$report")
value() { awk -v k="$1" '$1 == k {print $2}' "$report"; }
identify_rss=$(peak_rss_mb identify "$gif")

printf '\n%-60s %10s\n' "300 frames of 2000 x 2000, one round in a 1600 x 1000 view" "MB"
printf '%-60s %10s\n' "frames shown ($(value frames) in the file) in $(value seconds) s" "$(value shown)"
printf '%-60s %10s\n' "player: peak working set (GetProcessMemoryInfo)" "$(value peak_working_set_mb)"
printf '%-60s %10s\n' "player: peak private bytes (GetProcessMemoryInfo)" "$(value peak_private_mb)"
printf '%-60s %10s\n' "player: peak RSS of the Wine process (time -v)" "$wine_rss"
printf '%-60s %10s\n' "ImageMagick identify: peak RSS (time -v)" "$identify_rss"
printf '%-60s %10s\n' "composed-frame budget" "256"
