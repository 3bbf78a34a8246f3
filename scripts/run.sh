#!/usr/bin/env bash
# Builds the widget (Release) and starts it. With a display it runs there
# until you choose "Close" in its tray menu. Without one it starts a private
# X server with a window manager, a tray and a compositor, runs the widget for
# a few seconds, saves a screenshot and stops everything it started.
#
#   scripts/run.sh [arrangement.petrune]     (default: examples/full.petrune)
set -euo pipefail
# A relative path names a file from where the command was typed.
given=${1:+$(realpath -- "$1")}
cd "$(dirname "$0")/.."
root=$PWD
arrangement=${given:-$root/examples/full.petrune}

bash scripts/install-deps.sh --run
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DFLORIVEX_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target florivex >/dev/null
binary=$root/build-release/florivex

if [[ -n ${DISPLAY:-} ]]; then
  exec "$binary" "$arrangement"
fi

shot=${FLORIVEX_SCREENSHOT:-$root/build-release/screenshot.png}
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# A private X server on a free display.
exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 +extension Composite -nolisten tcp 2>/dev/null)
pids+=($!)
read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display
timeout 5 xsetroot -solid '#3d5a6c' || true
openbox >/dev/null 2>&1 & pids+=($!)
xcompmgr >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype request --height 32 --transparent false \
  --tint 0x202830 --SetDockType true >/dev/null 2>&1 & pids+=($!)
sleep 1
"$binary" "$arrangement" & pids+=($!)
app=$!

# Give the windows time to appear and the arrangement (loaded 500 ms after
# set-up) time to be drawn.
for _ in $(seq 1 40); do
  count=$(timeout 5 xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l || true)
  [[ $count -ge 3 ]] && break
  kill -0 "$app" 2>/dev/null || { echo "the widget ended early" >&2; exit 1; }
  sleep 0.25
done
sleep 3
timeout 10 import -window root "$shot"
echo "screenshot: $shot"
