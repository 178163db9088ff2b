#!/usr/bin/env bash
# Launch benchmark: a generated 24-megapixel JPEG (6000 x 4000) and a neighbour in its folder, shown by
# the viewer and by feh under the same Xvfb. Launch: from the process start until the picture is on the
# display (the viewer: the middle of its view shows the fitted picture; feh: its window is mapped, which
# feh does with the picture loaded). Next: from the Right key until the neighbour is on the display (the
# viewer's neighbour preloaded meanwhile; feh: until its title names the neighbour). Medians of 5 runs.
# Beside them, the floor Wine itself sets: a trivial Win32 program that opens a window and paints it, timed
# the same way. Then the stage profile of one more launch of the viewer (from main.log), and the viewer's
# private bytes with a 100-megapixel JPEG shown at fit, and over a walk through fifty 24-megapixel pictures.
#   ./bench/launch.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if ! command -v feh >/dev/null; then
  log "installing feh"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends feh >/dev/null
fi

big=$(bench_big_jpeg)
folder=$VISTROMA_BUILD/bench/work/launch
mkdir -p "$folder"
[[ -s $folder/a.jpg ]] || cp "$big" "$folder/a.jpg"
# The neighbour: the same picture with its hues turned.
[[ -s $folder/b.jpg ]] || convert "$big" -modulate 100,100,20 -quality 90 "$folder/b.jpg"
runs=5

source "$VISTROMA_ROOT/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start
ours=$(wine "$VISTROMA_BUILD/bench/launch_bench.exe" "$(winepath -w "$VISTROMA_BUILD/dist/Vistroma.exe")" \
  "$(winepath -w "$folder/a.jpg")" b.jpg $runs </dev/null 2>/dev/null | tr -d '\r')
value() { awk -v k="$1" '$1 == k {print $2}' <<<"$ours"; }
floor=$(wine "$VISTROMA_BUILD/bench/launch_bench.exe" --floor "$(winepath -w "$VISTROMA_BUILD/bench/trivial_window.exe")" \
  $runs </dev/null 2>/dev/null | tr -d '\r' | awk '$1 == "floor" {print $2}')

# One more launch with the log switched on, for its stage profile.
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' </dev/null 2>/dev/null | tr -d '\r')")/Vistroma
mkdir -p "$appdata"
touch "$appdata/main.log.on"
wine "$VISTROMA_BUILD/bench/launch_bench.exe" "$(winepath -w "$VISTROMA_BUILD/dist/Vistroma.exe")" \
  "$(winepath -w "$folder/a.jpg")" b.jpg 1 </dev/null >/dev/null 2>&1
rm -f "$appdata/main.log.on"
profile=$(grep -a "launch profile" "$appdata/main.log" 2>/dev/null | tail -1 | sed 's/^.*launch profile/launch profile/')

# A 100-megapixel picture at fit: the viewer's private bytes.
huge=$VISTROMA_BUILD/bench/work/huge_100mp.jpg
if [[ ! -s $huge ]]; then
  log "making a 10000 x 10000 picture"
  convert -size 2500x2500 plasma:fractal -resize 10000x10000 -quality 90 "$huge"
fi
memory=$(wine "$VISTROMA_BUILD/bench/launch_bench.exe" --memory "$(winepath -w "$VISTROMA_BUILD/dist/Vistroma.exe")" \
  "$(winepath -w "$huge")" </dev/null 2>/dev/null | tr -d '\r' | awk '$1 == "private_mb" {print $2}')

# Fifty 24-megapixel pictures turned through page by page: the private bytes at the first page, the most on
# the way and at the last (copies of one picture under fifty names: each is opened, decoded and cached as a
# picture of its own).
walk_folder=$VISTROMA_BUILD/bench/work/walk
mkdir -p "$walk_folder"
for ((i = 1; i <= 50; i++)); do
  page=$(printf '%s/page%02d.jpg' "$walk_folder" $i)
  [[ -s $page ]] || cp "$big" "$page"
done
walk=$(wine "$VISTROMA_BUILD/bench/launch_bench.exe" --walk "$(winepath -w "$VISTROMA_BUILD/dist/Vistroma.exe")" \
  "$(winepath -w "$walk_folder/page01.jpg")" 50 </dev/null 2>/dev/null | tr -d '\r')
walked() { awk -v k="$1" '$1 == k {print $2}' <<<"$walk"; }

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
feh_launch=() feh_next=()
for ((i = 0; i < runs; i++)); do
  t0=$(date +%s%N)
  feh --title 'feh %n' -g 1280x800 "$folder/a.jpg" "$folder/b.jpg" >/dev/null 2>&1 &
  pid=$!
  win=""
  until win=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -1) && [[ -n $win ]]; do sleep 0.002; done
  feh_launch+=($(ms_since $t0))
  sleep 1
  t1=$(date +%s%N)
  xdotool key --window "$win" Right
  until [[ $(xdotool getwindowname "$win" 2>/dev/null) == *b.jpg* ]]; do sleep 0.002; done
  feh_next+=($(ms_since $t1))
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

printf '\n%-60s %10s %10s %10s\n' "24 MP JPEG (6000 x 4000), median of $runs, ms" "Vistroma" "feh" "floor"
printf '%-60s %10s %10s %10s\n' "launch until the picture is on the display" "$(value launch)" \
  "$(median "${feh_launch[@]}")" "$floor"
printf '%-60s %10s %10s\n' "next (Right) until the neighbour is on the display" "$(value next)" "$(median "${feh_next[@]}")"
printf '(floor: a Win32 program that only opens and paints a window, under the same Wine)\n'
printf '\n%s\n' "${profile:-launch profile: none written}"
printf '\n%-60s %10s\n' "100 MP JPEG (10000 x 10000) at fit, private MB" "${memory:-?}"
printf '%-60s %10s\n' "$(walked walk_pages) pages of 24 MP: private MB at the first page" "$(walked walk_first_mb)" \
  "the most over the walk" "$(walked walk_peak_mb)" "at the last page" "$(walked walk_last_mb)" \
  "(decoded pixels are held to a budget of, MB)" "$(walked pixel_budget_mb)"
