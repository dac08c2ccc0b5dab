#!/usr/bin/env bash
# Installs what is missing, builds what the demo needs, and runs it.
set -euo pipefail
cd "$(dirname "$0")"
usage() {
  cat <<'TEXT'
Usage: ./run.sh [-j N]
Installs what is missing (Debian packages, the dev backend's npm packages), builds the `ruvo`
executable and the headless match client in build/ (./test.sh builds the rest there), and runs:
- with a display (DISPLAY or WAYLAND_DISPLAY set, and RUVO_HEADLESS not 1): the dev backend and
  the game client in a window against it, to play with the mouse and the keys (Accept the terms;
  in the lobby Training plays a local match against bots, Play an online one on a dedicated
  server the backend starts; in the match W A S D or the arrows steer, the left mouse button
  fires, the right one the super shot; EXIT on the score screen goes back to the lobby). The
  logs and the account stay in build/play/. Closing the window ends it.
- without a display (or with RUVO_HEADLESS=1): one online match: the dev backend starts a
  dedicated server, two headless clients join it, bots fill the other slots; a status line a
  second, the results at the end.
Ctrl-C stops it.
  -j N        build with N jobs (default: the number of cores)
  --help, -h  print this text and run nothing
TEXT
}
jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    -j) [ $# -ge 2 ] || { echo "run.sh: -j needs a number" >&2; exit 2; }; jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    *) echo "run.sh: unknown option '$1' (see ./run.sh --help)" >&2; exit 2 ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: -j takes a positive number, not '$jobs'" >&2; exit 2; }
scripts/install-deps.sh --debian
# The dev backend's npm packages install while the build runs (better-sqlite3 compiles its
# native module for about a minute when no prebuilt one fits); their lines read "[npm] ...".
scripts/install-deps.sh --npm > >(sed -u 's/^/[npm] /') 2>&1 &
npm_pid=$!
scripts/build.sh build -j "$jobs" --target run_programs
wait "$npm_pid" || { echo "run.sh: the dev backend's npm packages did not install (see the [npm] lines)" >&2; exit 1; }
# With a display: the dev backend and the windowed client against it, played by a person.
if [ "${RUVO_HEADLESS:-}" != 1 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec node scripts/window-play.js build/app/ruvo build/play
fi
# One online match: the dev backend as the orchestrator starts a dedicated server, two headless
# clients join it, bots fill the rest; a status line a second, the results at the end.
exec node scripts/server-demo.js build/app/ruvo build/tests/support/headless/ruvo_headless
