#!/usr/bin/env bash
# The widget's processor time while a foreign window is dragged across the
# screen, against its idle figure, on a private X server with a window
# manager, xcompmgr and a tray.
#
#   bench/foreign_drag.sh [WM] [RUNS]   (WM openbox or fluxbox, default $WM
#                                        or openbox; RUNS default 3)
#
# BUILD_DIR (default build-bench, a Release build) holds florivex and
# window_mover; they are built first. WIDGET names another florivex to
# measure instead (an older build, for before and after).
# Each run starts the widget with nothing loaded (the empty vase) and, from
# 8 s after its start, measures two intervals one after the other:
#  - idle: 10 s, nothing moving;
#  - moves: window_mover's 10 s, a 300 x 200 window moved over and past the
#    widget's windows 60 times a second; each move makes the window manager
#    move the window's frame, a configure notice on the root, as a drag does.
# Over each, the processor time of the widget's own process (not its web
# processes), of the X server, of the window manager and of the compositor,
# from the scheduler's counts in /proc/PID/task/TID/schedstat, as a
# percentage of one core. Prints every run with the load average, and the
# medians.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
wm=${1:-${WM:-openbox}}
runs=${2:-3}
case $wm in
  openbox | fluxbox) ;;
  *) echo "usage: bench/foreign_drag.sh [openbox|fluxbox] [RUNS]" >&2; exit 2 ;;
esac

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFLORIVEX_TESTS=OFF >/dev/null
fi
targets=(window_mover)
[[ -z ${WIDGET:-} ]] && targets+=(florivex)  # another build is measured as it is
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null
widget=$(realpath "${WIDGET:-$build/florivex}")
mover=$build/bench/window_mover

work=$(mktemp -d /tmp/florivex-bench.XXXXXX)
xvfb_pid='' wm_pid='' comp_pid='' tray_pid='' widget_pid='' mover_pid=''
stop_widget() { # the widget and the web processes it started, its process group
  [[ -z $widget_pid ]] && return 0  # a bare return in the exit trap would give the exit's status
  kill -TERM -- "-$widget_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 -- "-$widget_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$widget_pid" 2>/dev/null || true
  wait "$widget_pid" 2>/dev/null || true
  widget_pid=
}
cleanup() {
  [[ -n $mover_pid ]] && { kill "$mover_pid" 2>/dev/null || true; }
  stop_widget
  for pid in $tray_pid $comp_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 20 s for COMMAND... to succeed.
wait_for() {
  for _ in $(seq 200); do "$@" && return; sleep 0.1; done
  echo "timed out waiting for: $*" >&2
  exit 1
}
tree_has() { [[ $(timeout 2 xwininfo -root -tree 2>/dev/null) == *"$1"* ]]; }
wm_running() { [[ $(timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]]; }
widget_shown() { # its three windows viewable
  (($(timeout 2 xdotool search --onlyvisible --pid "$widget_pid" --name . getwindowname %@ 2>/dev/null |
    grep -cxE 'Florivex|Stuffie|Card') == 3))
}

# shellcheck source=bench/private_x.sh
source bench/private_x.sh
start_private_x "$work"
# fluxbox's default style sets a wallpaper, which fails here and leaves a
# message window on the screen; the overlay keeps the root colour.
[[ $wm == fluxbox ]] && mkdir -p "$HOME/.fluxbox" && echo 'background: none' >"$HOME/.fluxbox/overlay"
"$wm" >"$work/wm.log" 2>&1 &
wm_pid=$!
wait_for wm_running
xcompmgr >/dev/null 2>&1 &
comp_pid=$!
wait_for tree_has '"xcompmgr"'
trayer --edge bottom --align right --widthtype request --height 32 --transparent false \
  --tint 0x202830 --SetDockType true >/dev/null 2>&1 &
tray_pid=$!
wait_for tree_has '("panel" "trayer")'

# "PID TID NS" for every thread of the processes PID..., after a line
# "t MICROSECONDS".
snapshot() {
  local pid file ns
  echo "t ${EPOCHREALTIME/./}"
  for pid; do
    for file in /proc/"$pid"/task/*/schedstat; do
      read -r ns _ <"$file" 2>/dev/null || continue  # the thread has ended
      file=${file%/schedstat}
      echo "$pid ${file##*/} $ns"
    done
  done
}
# The percentage of one core each of PIDS spent between two snapshots:
# threads that started meanwhile count from zero, those that ended are left
# out. Prints the figures in the order of PIDS.
cpu_percent() { # BEFORE AFTER PIDS
  awk -v pids="$3" 'NR == FNR { if ($1 == "t") t0 = $2; else before[$1 " " $2] = $3; next }
    $1 == "t" { span_ns = ($2 - t0) * 1000; next }
    { key = $1 " " $2; spent[$1] += $3 - ((key in before) ? before[key] : 0) }
    END { n = split(pids, p, " "); for (i = 1; i <= n; ++i) printf "%.2f%s", 100 * spent[p[i]] / span_ns, (i < n) ? " " : "\n" }' \
    "$1" "$2"
}
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

names=(florivex "X server" "$wm" xcompmgr)
declare -A idle moves
echo "widget: $widget"
echo "window manager $wm, $runs runs (display $DISPLAY): % of a core over 10 s idle, 8 s after the start, then over 10 s of moves"
for i in $(seq "$runs"); do
  start_load=$(load)
  started=${EPOCHREALTIME/./}
  # Not a process group leader here, so setsid makes the widget one without forking.
  setsid "$widget" >"$work/widget.log" 2>&1 &
  widget_pid=$!
  wait_for widget_shown
  sleep "$(awk -v us=$((started + 8000000 - ${EPOCHREALTIME/./})) 'BEGIN { print (us > 0) ? us / 1e6 : 0 }')"
  pids=("$widget_pid" "$xvfb_pid" "$wm_pid" "$comp_pid")

  snapshot "${pids[@]}" >"$work/before"
  sleep 10
  snapshot "${pids[@]}" >"$work/after"
  read -ra idle_pct <<<"$(cpu_percent "$work/before" "$work/after" "${pids[*]}")"

  exec 4< <(exec timeout 60 "$mover" 10 2>"$work/mover.log")
  mover_pid=$!
  if ! read -r -t 20 line <&4 || [[ $line != mapped ]]; then
    echo "window_mover did not map its window" >&2; cat "$work/mover.log" >&2; exit 1
  fi
  snapshot "${pids[@]}" >"$work/before"
  read -r -t 30 done_line <&4 || { echo "window_mover did not finish" >&2; cat "$work/mover.log" >&2; exit 1; }
  snapshot "${pids[@]}" >"$work/after"
  exec 4<&-
  wait "$mover_pid" || { echo "window_mover failed" >&2; cat "$work/mover.log" >&2; exit 1; }
  mover_pid=
  read -ra moves_pct <<<"$(cpu_percent "$work/before" "$work/after" "${pids[*]}")"
  kill -0 "$widget_pid" || { echo "the widget ended during run $i; its output:" >&2; cat "$work/widget.log" >&2; exit 1; }
  stop_widget

  echo "  run $i (load $start_load -> $(load)), $done_line:"
  for k in "${!names[@]}"; do
    printf '    %-9s idle %6.2f   moves %6.2f\n' "${names[k]}" "${idle_pct[k]}" "${moves_pct[k]}"
    idle[$k]+="${idle_pct[k]} " moves[$k]+="${moves_pct[k]} "
  done
done

echo "medians of $runs runs, % of a core:"
for k in "${!names[@]}"; do
  awk -v name="${names[k]}" -v a="$(median "${idle[$k]}")" -v b="$(median "${moves[$k]}")" -v widget=$((k == 0)) \
    'BEGIN { printf "  %-9s idle %6.2f   moves %6.2f   moves - idle %6.2f%s\n", name, a, b, b - a,
      (widget && a > 0) ? sprintf("   moves / idle %.2f", b / a) : "" }'
done
