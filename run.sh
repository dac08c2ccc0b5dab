#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
mkdir -p build
scripts/build.sh build
# One online match: the dev backend as the orchestrator starts a dedicated server, two headless
# clients join it, bots fill the rest; a status line a second, the results at the end.
exec node scripts/server-demo.js build/app/ruvo build/tests/support/headless/ruvo_headless
