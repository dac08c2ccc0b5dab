#!/usr/bin/env bash
# Installs what is missing, builds, runs every test.
#   ./test.sh             the regular build (build/)
#   ./test.sh --sanitize  the ASan + UBSan build (build-asan/)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

dir=build
opts=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  opts=(-DRUVO_SANITIZE=ON -DRUVO_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
mkdir -p "$dir"
scripts/build.sh "$dir" "${opts[@]+"${opts[@]}"}"
# The dev backend's own tests (Node's test runner: the query parser, its smoke test).
[ "$dir" = build ] && node --test devbackend/test/
# Soak tests run briefly here; set RUVO_SOAK_SECONDS for a long run.
export RUVO_SOAK_SECONDS="${RUVO_SOAK_SECONDS:-20}"
# The window tests (label "window") draw into a window on a virtual display of our own: a
# free display number chosen by Xvfb, stopped when this script ends.
xvfb_out=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$xvfb_out" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$xvfb_out"' EXIT
for _ in $(seq 100); do [ -s "$xvfb_out" ] && break; sleep 0.1; done
[ -s "$xvfb_out" ] || { echo "test.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$xvfb_out")"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 120
