#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
mkdir -p build
scripts/build.sh build
# The dev backend as the orchestrator: one dedicated server for a match, to "available" and its configuration.
exec node scripts/server-demo.js build/app/ruvo
