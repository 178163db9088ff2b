#!/usr/bin/env bash
# Builds everything and runs every test under Wine, on a private prefix and a virtual display of its own.
# Extra arguments go to ctest (for example -R Registry). Leaves no Wine or X process running.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$VISTROMA_ROOT/scripts/build.sh"

source "$VISTROMA_ROOT/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start
# The desktop's process is started here, with our output discarded, and kept until the session ends: one
# that a test program started would hold that program's output pipe open, and CTest would wait on it until
# the test's timeout (tests/peers/desktop_keeper.cpp).
wine "$VISTROMA_BUILD/tests/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
for _ in $(seq 100); do pgrep -f 'explorer.exe /desktop' >/dev/null && break; sleep 0.1; done
mkdir -p "$VISTROMA_BUILD/screenshots"
export VISTROMA_SCREENSHOTS=$VISTROMA_BUILD/screenshots

# A case that fails is run once more before it counts as failed: under a busy Wine a case bound by time can
# miss now and then. Both runs are in the output; a case that fails twice fails the run.
# A --repeat of the caller's own takes its place.
repeat=(--repeat until-pass:2)
for arg in "$@"; do [[ $arg == --repeat* ]] && repeat=(); done
ctest --test-dir "$VISTROMA_BUILD" --output-on-failure -j "${CTEST_JOBS:-2}" --timeout 300 "${repeat[@]}" "$@"
