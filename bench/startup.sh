#!/usr/bin/env bash
# Start-up time and memory of the widget against a bare WebKitGTK program
# with the same three windows, on a private X server with openbox only.
#
#   bench/startup.sh [RUNS]        (default 5 runs of each, alternating)
#
# BUILD_DIR (default build-bench, a Release build) holds florivex,
# startup_probe and bare_three_windows; they are built first. Prints the
# median time from process start to three painted windows, the median total
# PSS of the process tree 5 s after start, and the ratios of both.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
runs=${1:-5}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFLORIVEX_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target florivex startup_probe bare_three_windows -j"$(nproc)" >/dev/null

work=$(mktemp -d /tmp/florivex-bench.XXXXXX)
xvfb_pid= wm_pid=
cleanup() {
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 +extension Composite -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 15 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display
# A home of its own, shared by both programs and all runs.
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache \
  XDG_CONFIG_HOME=$work/home/config
mkdir -p "$HOME"
timeout 5 xsetroot -solid '#3d5a6c' 2>/dev/null || true
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Four points inside the left part of the empty vase's body (the right part
# lies under the stuffie window, black without a compositor): the vase is
# 130 px wide, centred in the vase window (1450,470 450x550), its bottom
# 12 px above the window's.
points=(--point 1635,906 --point 1650,906 --point 1640,936 --point 1655,956)

declare -A times pss
run_one() { # NAME PROGRAM...
  local name=$1; shift
  local out
  if ! out=$(timeout 90 "$build/bench/startup_probe" --windows 3 "${points[@]}" --pss-after 5000 --timeout 30000 \
      -- "$@" 2>"$work/$name.log"); then
    echo "$name: run failed; its log:" >&2; cat "$work/$name.log" >&2; exit 1
  fi
  echo "  $name: $out"
  local ms kb
  ms=$(sed -E 's/.*painted_ms=([0-9.]+).*/\1/' <<<"$out")
  kb=$(sed -E 's/.*pss_kb=([0-9]+).*/\1/' <<<"$out")
  times[$name]+="$ms "
  pss[$name]+="$kb "
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "start-up, $runs runs each (display $DISPLAY)"
for i in $(seq "$runs"); do
  run_one florivex "$build/florivex"
  run_one bare "$build/bench/bare_three_windows"
done

for name in florivex bare; do
  echo "Pss by process, last run of $name:"
  grep '^  pid ' "$work/$name.log" | sed 's/^/  /'
done

t_app=$(median "${times[florivex]}") t_bare=$(median "${times[bare]}")
m_app=$(median "${pss[florivex]}") m_bare=$(median "${pss[bare]}")
awk -v ta="$t_app" -v tb="$t_bare" -v ma="$m_app" -v mb="$m_bare" 'BEGIN {
  printf "time to three painted windows (median): florivex %.0f ms, bare %.0f ms, ratio %.3f (target <= 1.10: %s)\n",
    ta, tb, ta / tb, (ta / tb <= 1.10) ? "met" : "NOT met"
  printf "total PSS 5 s after start (median):     florivex %.1f MB, bare %.1f MB, ratio %.3f (target <= 1.05: %s)\n",
    ma / 1024, mb / 1024, ma / mb, (ma / mb <= 1.05) ? "met" : "NOT met"
}'
