#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need; does nothing when all are there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

packages=(
  # cross toolchain and build tools
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  cmake ninja-build nasm pkg-config dpkg-dev xz-utils make googletest
  # LibRaw's source ships no configure script
  autoconf automake libtool
  # running and driving Windows programs
  wine wine64 xvfb xauth xdotool x11-utils
  # fixtures, artwork and captures
  imagemagick libimage-exiftool-perl libjpeg-turbo-progs librsvg2-bin
  # the format fixtures: netpbm, libtiff's, OpenJPEG's, libwebp's and jxrlib's tools
  netpbm libtiff-tools libopenjp2-tools webp libjxr-tools
  # the test printer's rasteriser: Wine's PostScript driver pipes its pages into Ghostscript
  ghostscript
  # the installer: makensis (NSIS) builds the Windows installer here on Linux
  nsis
  # a CJK face for the Chinese texts, and one for the scripts it lacks (Arabic)
  fonts-wqy-microhei fonts-dejavu-core
  ca-certificates
)

# One query for the whole list: the packages it reports installed, the rest are missing.
mapfile -t present < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null |
  awk '$1 == "ii" {sub(/:.*/, "", $2); print $2}')
missing=()
for p in "${packages[@]}"; do [[ " ${present[*]} " == *" $p "* ]] || missing+=("$p"); done

# The pinned libraries come from Debian's source packages, so apt needs deb-src entries.
src_list=/etc/apt/sources.list.d/vistroma-deb-src.sources
has_sources() { grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; }
# Nothing missing: nothing more to check.
if ((${#missing[@]} == 0)) && has_sources; then exit 0; fi
need_update=0
if ! has_sources; then
  log "adding deb-src entries ($src_list)"
  cat > "$src_list" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

if ((${#missing[@]})); then
  need_update=1
fi
if ((need_update)); then
  log "apt-get update"
  apt-get update -q >/dev/null
fi
if ((${#missing[@]})); then
  log "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
