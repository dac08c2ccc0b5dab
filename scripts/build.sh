#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh <build-dir> [-j N] [--target T]... [cmake -D options...]
# Without --target every target is built. The build prints its progress ([ NN%] or [N/M] per file).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
jobs="$(nproc)"
targets=()
defs=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    *) defs+=("$1"); shift ;;
  esac
done
launcher=()
# A compiler cache makes rebuilds (and a second checkout of the same tree) fast. Paths below the
# parent folder are hashed relative to it, so sibling checkouts share cached objects.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-25G}"
  # The unity build's precompiled headers are cached only with these two allowances.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# A new tree is made for Ninja where it is installed: it starts compiling a library while the
# libraries below it are still being built, where make waits for them, so every core stays busy.
# A new tree also carries only functions and line tables as its debug information (enough for
# backtraces and sanitizer reports), which takes a fifth off the compile; configure it with
# -DRUVO_DEBUG_INFO=full for variables in the debugger. A tree made before keeps its generator
# and its choice.
new_tree=()
if [ ! -f "$dir/CMakeCache.txt" ]; then
  new_tree=(-DRUVO_DEBUG_INFO=lines -DRUVO_UNITY_BUILD=ON)
  command -v ninja >/dev/null 2>&1 && new_tree+=(-G Ninja)
fi
mkdir -p "$dir"
echo "build: configuring $dir/ (log in $dir.configure.log)"
cmake -S . -B "$dir" "${new_tree[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${defs[@]+"${defs[@]}"}" > "$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
what="every target"
[ ${#targets[@]} -gt 0 ] && what="${targets[*]}"
echo "build: building $what in $dir/ with $jobs jobs${launcher[*]:+ (through ccache)}"
start=$(date +%s)
target_args=()
for t in "${targets[@]+"${targets[@]}"}"; do target_args+=(--target "$t"); done
cmake --build "$dir" -j"$jobs" "${target_args[@]+"${target_args[@]}"}"
echo "build: done in $(( $(date +%s) - start )) s"
