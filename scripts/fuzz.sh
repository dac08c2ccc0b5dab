#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for RUVO_FUZZ_SECONDS (default 60),
# all in parallel. Seeds come from fuzz/<name>/corpus when present.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${RUVO_FUZZ_SECONDS:-60}"
[ -d fuzz ] || exit 0
if ! ls fuzz/*/CMakeLists.txt >/dev/null 2>&1; then echo "fuzz: no targets"; exit 0; fi
# Through the compiler cache when there is one, as scripts/build.sh builds.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-25G}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Libraries get coverage instrumentation too, so the fuzzer sees inside them.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVO_FUZZ=ON -DRUVO_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" > build-fuzz.configure.log 2>&1 \
  || { cat build-fuzz.configure.log; exit 1; }
cmake --build build-fuzz --target all_fuzzers -j"$(nproc)"
pids=(); names=()
mkdir -p build-fuzz/corpus
for d in fuzz/*/; do
  [ -f "$d/CMakeLists.txt" ] || continue
  name="fuzz_$(basename "$d")"
  bin="$(find build-fuzz/fuzz -type f -name "$name" -perm -u+x | head -n1)"
  [ -n "$bin" ] || { echo "fuzz: $name was not built"; exit 1; }
  work="build-fuzz/corpus/$name"; mkdir -p "$work"
  seeds=(); [ -d "$d/corpus" ] && seeds=("$d/corpus")
  echo "fuzz: running $name for ${secs}s"
  "$bin" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    "$work" "${seeds[@]+"${seeds[@]}"}" > "build-fuzz/$name.log" 2>&1 &
  pids+=($!); names+=("$name")
done
fail=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then echo "fuzz: ${names[$i]} ok"; else echo "fuzz: ${names[$i]} FAILED"; tail -n 60 "build-fuzz/${names[$i]}.log"; fail=1; fi
done
exit $fail
