#!/usr/bin/env bash
# Scene drawing: time from a load-bouquet event to all three scenes drawn
# with their pictures decoded, median of LOADS loads of FILE, in WebKitGTK
# (the widget's engine, on a private X server) and in headless Chromium
# (through the page tests' harness).
#
#   bench/scene.sh [LOADS] [FILE]     (default 20, examples/full.petrune)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
loads=${1:-20}
file=${2:-examples/full.petrune}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFLORIVEX_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target scene_webkit -j"$(nproc)" >/dev/null

work=$(mktemp -d /tmp/florivex-scene.XXXXXX)
xvfb_pid=
cleanup() { [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 15 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }

echo "== WebKitGTK"
DISPLAY=:$display HOME=$work XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
  timeout 300 "$build/bench/scene_webkit" page "$file" "$loads" 2>"$work/webkit.log" \
  || { cat "$work/webkit.log" >&2; exit 1; }
echo "== Chromium (headless)"
timeout 300 node bench/scene_bench.mjs "$loads" "$file"
