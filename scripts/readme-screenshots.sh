#!/usr/bin/env bash
# Copies the captures the end-to-end tests save into docs/screenshots/, where the README shows them. Run the
# tests first (./scripts/test.sh, or the cases named below with -R); a capture that is missing stops it.
#   ./scripts/readme-screenshots.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=$VISTROMA_ROOT/docs/screenshots
mkdir -p "$out"
# capture as the tests name it -> name in docs/screenshots
while read -r from to; do
  [[ -s $VISTROMA_BUILD/$from ]] || die "$from is missing: run the tests that make it first"
  cp "$VISTROMA_BUILD/$from" "$out/$to"
done <<'LIST'
screenshots/welcome.png welcome.png
screenshots/information_window.png photo-information.png
screenshots/context_menu.png context-menu.png
screenshots/settings_en_page0.png settings.png
tests/bin/screenshots/hidpi_main_192.png photo-200-percent.png
LIST
log "screenshots copied to $out"
