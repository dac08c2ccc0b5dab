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
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 120
