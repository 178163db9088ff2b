#!/usr/bin/env bash
# The long fuzz run: builds the fuzz driver and feeds MUTATIONS mutated inputs (10000 unless given) to
# every target, without a time bound, under the tests' Wine session. Inputs that crash or hang the
# decoders land in build/tests/bin/fuzz_findings. SEED picks another sequence; extra arguments go to the
# test program (for example --gtest_filter=Formats/PictureFuzzTest.*png*).
#   ./scripts/fuzz.sh [MUTATIONS] [gtest arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mutations=${1:-10000}
shift || true
cmake --build "$VISTROMA_BUILD" -j "$JOBS" --target fuzz_test

source "$VISTROMA_ROOT/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start
VISTROMA_FUZZ_MUTATIONS=$mutations VISTROMA_FUZZ_SECONDS=0 VISTROMA_FUZZ_SEED=${SEED:-26} \
  WINEDEBUG=-all wine "$VISTROMA_BUILD/tests/bin/fuzz_test.exe" "$@" </dev/null
