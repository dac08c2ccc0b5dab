#!/usr/bin/env bash
# Side by side: acked socket.io round trips per second over loopback, our client
# (bench_socketio) against the npm socket.io-client (client.js), in the same run against
# the same dev backend, one window size at a time, alternating, best of REPEATS.
#
#   bench/socketio/compare.sh [build-dir]      (default: build; the target is built if needed)
#   COUNT=20000 WINDOWS="1 16 128" REPEATS=5 PAYLOAD=64 bench/socketio/compare.sh
#   BASELINE=/other/build/bench/socketio/bench_socketio bench/socketio/compare.sh
#     adds an earlier build of our client as a third contender in the same run (before/after).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
count="${COUNT:-20000}"
windows="${WINDOWS:-1 16 128}"
repeats="${REPEATS:-5}"
payload="${PAYLOAD:-64}"
baseline="${BASELINE:-}"
node="${RUVO_NODE:-node}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "compare.sh: no configured build in '$build' (run scripts/build.sh $build first)" >&2
  exit 1
fi
cmake --build "$build" --target bench_socketio -j"${JOBS:-6}" > /dev/null
bench="$(find "$build/bench/socketio" -type f -name bench_socketio -perm -u+x | head -n1)"
[ -n "$bench" ] || { echo "compare.sh: bench_socketio was not built" >&2; exit 1; }
[ -d devbackend/node_modules/socket.io-client ] || (cd devbackend && npm ci --no-audit --no-fund --loglevel=error)

log="$(mktemp)"
"$node" devbackend/main.js --http-port 0 --link-port 0 --test --quiet > "$log" 2>&1 &
backend=$!
trap 'kill $backend 2>/dev/null || true; wait $backend 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 1 200); do grep -q RUVO_DEVBACKEND_READY "$log" && break; sleep 0.05; done
port="$(sed -n 's/^RUVO_DEVBACKEND_READY .*"http":\([0-9]*\).*/\1/p' "$log")"
[ -n "$port" ] || { echo "compare.sh: the dev backend did not start:" >&2; cat "$log" >&2; exit 1; }
url="http://127.0.0.1:$port/mm"

field() { sed -n "s/.*\"$1\":\([0-9.]*\).*/\1/p"; }
best() { printf '%s\n' "$@" | sort -g | tail -n1; }
least() { printf '%s\n' "$@" | sort -g | head -n1; }

# Warm both sides up (the server's JIT above all) before anything is measured.
"$bench" --url "$url" --count 5000 --window 16 --payload "$payload" > /dev/null
"$node" bench/socketio/client.js --url "$url" --count 5000 --window 16 --payload "$payload" > /dev/null
[ -z "$baseline" ] || "$baseline" --url "$url" --count 5000 --window 16 --payload "$payload" > /dev/null

echo "acked round trips per second, $count per run, ${payload}-byte payload, best of $repeats (dev backend on $url)"
echo "(rates are bound by the one Node server when many are in flight; client CPU per round trip beside them)"
printf '%-8s %12s %18s %7s   %14s %14s' window ruvo/s socket.io-client/s ratio "ruvo cpu us" "js cpu us"
[ -z "$baseline" ] && echo || printf '   %12s %7s %14s\n' baseline/s ratio "baseline cpu"
fail=0
for w in $windows; do
  ours=(); theirs=(); oursCpu=(); theirsCpu=(); base=(); baseCpu=()
  for _ in $(seq 1 "$repeats"); do
    line="$("$bench" --url "$url" --count "$count" --window "$w" --payload "$payload")"
    ours+=("$(field rate <<< "$line")"); oursCpu+=("$(field cpu_us <<< "$line")")
    line="$("$node" bench/socketio/client.js --url "$url" --count "$count" --window "$w" --payload "$payload")"
    theirs+=("$(field rate <<< "$line")"); theirsCpu+=("$(field cpu_us <<< "$line")")
    if [ -n "$baseline" ]; then
      line="$("$baseline" --url "$url" --count "$count" --window "$w" --payload "$payload")"
      base+=("$(field rate <<< "$line")"); baseCpu+=("$(field cpu_us <<< "$line")")
    fi
  done
  o="$(best "${ours[@]}")"; t="$(best "${theirs[@]}")"
  oc="$(least "${oursCpu[@]}")"; tc="$(least "${theirsCpu[@]}")"
  ratio="$(awk -v a="$o" -v b="$t" 'BEGIN { printf "%.2f", a / b }')"
  printf '%-8s %12.0f %18.0f %7s   %14.1f %14.1f' "$w" "$o" "$t" "$ratio" "$oc" "$tc"
  if [ -n "$baseline" ]; then
    b="$(best "${base[@]}")"; bc="$(least "${baseCpu[@]}")"
    printf '   %12.0f %7s %14.1f\n' "$b" "$(awk -v a="$b" -v b="$t" 'BEGIN { printf "%.2f", a / b }')" "$bc"
  else
    echo
  fi
  awk -v r="$ratio" 'BEGIN { exit !(r < 1.0) }' && fail=1
done
if [ $fail -eq 0 ]; then echo "ruvo is at least as fast as socket.io-client at every window"; else echo "ruvo is slower than socket.io-client at some window"; fi
