#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the tests.
set -euo pipefail
cd "$(dirname "$0")"
usage() {
  cat <<'TEXT'
Usage: ./test.sh [--sanitize] [-L LABEL] [-R REGEX] [-j N]
Installs what is missing, builds every target (build/, shared with ./run.sh) and runs the tests
with CTest; with no option, every test.
  --sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/)
  -L LABEL    only the tests with this CTest label (unit, window, integration, e2e, soak...)
  -R REGEX    only the tests whose name matches REGEX
  -j N        build and test with N jobs (default: the number of cores)
  --help, -h  print this text and run nothing
Environment: RUVO_SOAK_SECONDS (default 20) sets how long the soak tests run.
TEXT
}
dir=build
opts=()
filter=()
jobs="$(nproc)"
sanitize=false
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --sanitize) sanitize=true; shift ;;
    -L|-R)
      [ $# -ge 2 ] || { echo "test.sh: $1 needs a value" >&2; exit 2; }
      filter+=("$1" "$2"); shift 2 ;;
    -j) [ $# -ge 2 ] || { echo "test.sh: -j needs a number" >&2; exit 2; }; jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    *) echo "test.sh: unknown option '$1' (see ./test.sh --help)" >&2; exit 2 ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "test.sh: -j takes a positive number, not '$jobs'" >&2; exit 2; }
scripts/install-deps.sh

if $sanitize; then
  dir=build-asan
  # Each file on its own here (no unity batches): a file that compiles only after another
  # file of its batch included what it needs fails in this build.
  opts=(-DRUVO_SANITIZE=ON -DRUVO_BENCH=OFF -DRUVO_UNITY_BUILD=OFF -DRUVO_SHARED_LIBS=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
scripts/build.sh "$dir" -j "$jobs" "${opts[@]+"${opts[@]}"}"
# The dev backend's own tests (Node's test runner: the query parser, its smoke test), with the
# regular build and no filter.
if [ "$dir" = build ] && [ ${#filter[@]} -eq 0 ]; then node --test devbackend/test/; fi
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
ctest --output-on-failure -j"$jobs" --timeout 120 "${filter[@]+"${filter[@]}"}"
