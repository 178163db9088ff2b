#!/usr/bin/env bash
# Very large PNG benchmark: the viewer's fitted frame of 20000 x 30000 PNGs (600 megapixels, 2.4 GB as
# 32-bit pixels, beyond any pixel budget), read a row at a time and reduced on the way, with the process's
# peak resident memory: one flat colour (as the large-pictures end-to-end test makes) and one of noise
# over gradients (closer to a photograph's data rate).
#   ./bench/large_png.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

work=$VISTROMA_BUILD/bench/work
mkdir -p "$work"
# Written a row at a time by zlib at its fastest, as the tests' own writer does; made once.
make_png() { # path, kind (flat or noise)
  [[ -s $1 ]] && return
  log "making $1"
  python3 - "$1" "$2" <<'PY'
import random, struct, sys, zlib
path, kind = sys.argv[1], sys.argv[2]
w, h = 20000, 30000
def chunk(f, kind_, data):
    f.write(struct.pack(">I", len(data)) + kind_ + data + struct.pack(">I", zlib.crc32(kind_ + data)))
random.seed(7)
if kind == "flat":
    rows = [b"\0" + bytes((0xC0, 0x80, 0x40)) * w]
else:
    rows = []
    for r in range(64):
        noise = bytes(random.getrandbits(8) & 0x1F for _ in range(3 * w))
        rows.append(b"\0" + bytes(((i // 3 * 255 // w) + r + noise[i]) & 0xFF for i in range(3 * w)))
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    chunk(f, b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    z = zlib.compressobj(1)
    for y in range(h):
        out = z.compress(rows[y % len(rows)])
        if out:
            chunk(f, b"IDAT", out)
    chunk(f, b"IDAT", z.flush())
    chunk(f, b"IEND", b"")
PY
}
make_png "$work/large_flat.png" flat
make_png "$work/large_noise.png" noise

source "$VISTROMA_ROOT/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start
fit_w=1280 fit_h=1920
printf '\n%-46s %10s %12s\n' "20000 x 30000 PNG at fit (${fit_w} x ${fit_h})" "ms" "peak MB"
for kind in flat noise; do
  png=$work/large_$kind.png
  out=$(/usr/bin/time -f 'peak %M' -o "$work/peak.txt" wine "$VISTROMA_BUILD/bench/large_png_bench.exe" \
    "$(winepath -w "$png")" $fit_w $fit_h </dev/null 2>/dev/null | tr -d '\r'; cat "$work/peak.txt")
  printf '%-46s %10s %12s\n' "$kind ($(du -h "$png" | cut -f1)), budget $(awk '/^budget/ {print $2}' <<<"$out") MB" \
    "$(awk '/^fit/ {print $2}' <<<"$out")" "$(awk '/^peak/ {printf "%d", $2 / 1024}' <<<"$out")"
done
