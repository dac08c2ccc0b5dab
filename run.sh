#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
mkdir -p build
scripts/build.sh build
# The dev backend and one dedicated server against it, to "available" and a match configuration.
exec node scripts/server-demo.js build/app/ruvo
