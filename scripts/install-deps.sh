#!/usr/bin/env bash
# Installs the Debian packages (and the dev backend's npm packages) the build needs.
# Idempotent: only what is missing is installed.
#   scripts/install-deps.sh           both
#   scripts/install-deps.sh --debian  the Debian packages only
#   scripts/install-deps.sh --npm     the dev backend's npm packages only
set -euo pipefail
cd "$(dirname "$0")/.."
debian=1 npm=1
case "${1:-}" in
  --debian) npm=0 ;;
  --npm) debian=0 ;;
  "") ;;
  *) echo "install-deps: unknown option '$1'" >&2; exit 2 ;;
esac

if [ "$debian" = 1 ]; then
PACKAGES=(
  build-essential cmake ninja-build lld pkg-config git ccache zlib1g-dev
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev
  libcurl4-openssl-dev libssl-dev
  libwebsocketpp-dev libasio-dev
  libenet-dev libsodium-dev
  librecast-dev libsqlite3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libvorbis-dev fonts-dejavu-core xvfb xauth
  nodejs npm
  python3-minimal
)

echo "install-deps: checking ${#PACKAGES[@]} Debian packages"
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# nodejs may come from outside Debian's archive; a working node 20+ is enough.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${#missing[@]} missing packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "install-deps: apt-get update"
  $SUDO apt-get update -qq
  # -q keeps apt's per-package lines (the progress) without its animated bar.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "install-deps: all present"
fi
fi

if [ "$npm" = 1 ] && [ -f devbackend/package-lock.json ]; then
  stamp=devbackend/node_modules/.ruvo-lock-stamp
  if [ ! -f "$stamp" ] || ! cmp -s devbackend/package-lock.json "$stamp"; then
    # better-sqlite3 builds its native module here (about a minute when no prebuilt binary
    # fits); its install script's output shows that it is working.
    echo "install-deps: npm ci in devbackend/ (builds better-sqlite3's native module)"
    (cd devbackend && npm ci --no-audit --no-fund --loglevel=error --foreground-scripts)
    echo "install-deps: npm packages installed"
    cp devbackend/package-lock.json "$stamp"
  fi
fi
