#!/usr/bin/env bash
# Start-up time, memory and idle CPU of the widget against a bare WebKitGTK
# program with the same three windows, on a private X server with openbox
# and xcompmgr.
#
#   bench/startup.sh [RUNS] [IDLE_RUNS]   (defaults 5 and 3, alternating)
#
# BUILD_DIR (default build-bench, a Release build) holds florivex,
# startup_probe and bare_three_windows; they are built first. WIDGET names
# another florivex to measure instead (an older build, for before and after).
#  - RUNS starts of the widget, of the bare program painting the widget's
#    first picture (the empty vase's two pictures, at the widget's size and
#    place) the way the widget draws (compositing, layers painted by the
#    processor): the floor of the same first drawing; of the bare program
#    drawing its square the same way, and of that with the engine's defaults,
#    each with nothing loaded: the median time from process start to three
#    painted windows, and the total PSS 5 s after start.
#  - IDLE_RUNS runs of the widget showing examples/full.petrune, of the bare
#    program, of the bare program with the widget page's per-frame loop in
#    its three views, and of that again showing the example's pictures as
#    plain images (the floor: what those pictures cost any program drawing
#    the way the widget does), all drawing as the widget does; and, for
#    comparison, the bare program with the pictures and the engine's
#    defaults, and with compositing off: the total PSS of the process tree
#    12 s after start and the CPU of the whole tree over the 20 s after that.
#    IDLE_RUNS 0 leaves these out.
# Prints every run, the medians and their ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
runs=${1:-5}
idle_runs=${2:-3}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFLORIVEX_TESTS=OFF >/dev/null
fi
targets=(startup_probe bare_three_windows)
[[ -z ${WIDGET:-} ]] && targets+=(florivex)  # another build is measured as it is
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null
widget=$(realpath "${WIDGET:-$build/florivex}")

work=$(mktemp -d /tmp/florivex-bench.XXXXXX)
xvfb_pid= wm_pid= comp_pid=
cleanup() {
  [[ -n $comp_pid ]] && kill "$comp_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=bench/private_x.sh
source bench/private_x.sh
start_private_x "$work"
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xcompmgr >/dev/null 2>&1 &
comp_pid=$!

# Four points inside the left part of the empty vase's body (the right part
# lies under the stuffie window, black without a compositor): the vase is
# 130 px wide, centred in the vase window (1450,470 450x550), its bottom
# 12 px above the window's. The points fall on the front picture's opaque
# body (the back picture is transparent there).
points=(--point 1635,906 --point 1650,906 --point 1640,936 --point 1655,956)

# The empty vase as the widget's page draws it first (page/index.html: both
# pictures 130 px wide, the front's proportions, centred, 12 px above the
# bottom), as plain images: LABEL=HEIGHT@LEFT,BOTTOM:PATH.
vase_height=$(python3 - page/vase-front.png <<'PY'
import struct, sys
width, height = struct.unpack(">II", open(sys.argv[1], "rb").read(24)[16:24])  # the PNG header
print(f"{130 * height / width:.4f}")
PY
)
vase_args=(--no-square --pictures page --picture "vase=$vase_height@$(((450 - 130) / 2)),12:vase-back.png"
  --picture "vase=$vase_height@$(((450 - 130) / 2)),12:vase-front.png")

declare -A times pss idle_pss cpu
run_one() { # NAME PROBE_OPTIONS -- PROGRAM...
  local name=$1; shift
  local out
  if ! out=$(timeout 120 "$build/bench/startup_probe" --windows 3 "${points[@]}" --timeout 30000 \
      "$@" 2>"$work/$name.log"); then
    echo "$name: run failed; its log:" >&2; cat "$work/$name.log" >&2; exit 1
  fi
  echo "  $name: $out"
  last_ms=$(sed -E 's/.*painted_ms=([0-9.]+).*/\1/' <<<"$out")
  last_kb=$(sed -E 's/.*pss_kb=([0-9]+).*/\1/' <<<"$out")
  last_cpu=$(sed -nE 's/.*cpu_pct=([0-9.]+).*/\1/p' <<<"$out")
}

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "widget: $widget"
echo "start-up, $runs runs each (display $DISPLAY), load $(cut -d' ' -f1-3 /proc/loadavg)"
bare=$build/bench/bare_three_windows
for i in $(seq "$runs"); do
  for name in florivex bare-vase bare bare-defaults; do
    case $name in
      florivex) program=("$widget") ;;
      bare-vase) program=("$bare" --cpu-painting "${vase_args[@]}") ;;
      bare) program=("$bare" --cpu-painting) ;;
      bare-defaults) program=("$bare") ;;
    esac
    run_one "$name" --pss-after 5000 -- "${program[@]}"
    times[$name]+="$last_ms " pss[$name]+="$last_kb "
  done
done

full=$PWD/examples/full.petrune
# The example's pictures, each window's at about the height the widget draws
# it: LABEL=HEIGHT:PATH.
mapfile -t picture_args < <(python3 - "$full" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
rows = [("vase", 202, "vase-back.png"), ("vase", 202, "vase-front.png")]
rows += [("vase", 200, path) for path in data["flowers"]]
rows += [("vase", 180, data["balloon"]), ("stuffie", 252, data["stuffie"]),
         ("card", 182, data["card"]), ("card", 210, "cards/CardStand.png")]
for label, height, path in rows:
    print("--picture")
    print(f"{label}={height}:{path}")
PY
)
echo "idle, full example, $idle_runs runs each: PSS 12 s after start, CPU over the next 20 s"
for i in $(seq "$idle_runs"); do
  for name in florivex bare bare-loop bare-pictures bare-pictures-defaults bare-plain-pictures; do
    case $name in
      florivex) program=("$widget" "$full") ;;
      bare) program=("$bare" --cpu-painting) ;;
      bare-loop) program=("$bare" --cpu-painting --frame-loop) ;;
      bare-pictures) program=("$bare" --cpu-painting --frame-loop --pictures page "${picture_args[@]}") ;;
      bare-pictures-defaults) program=("$bare" --frame-loop --pictures page "${picture_args[@]}") ;;
      bare-plain-pictures) program=("$bare" --frame-loop --no-compositing --pictures page "${picture_args[@]}") ;;
    esac
    run_one "$name-idle" --pss-after 12000 --cpu-over 20000 -- "${program[@]}"
    idle_pss[$name]+="$last_kb " cpu[$name]+="$last_cpu "
  done
done

logs=(florivex bare-vase bare)
((idle_runs > 0)) && logs+=(florivex-idle bare-idle bare-pictures-idle bare-pictures-defaults-idle bare-plain-pictures-idle)
for name in "${logs[@]}"; do
  echo "Pss by process, last run of $name:"
  grep '^  pid ' "$work/$name.log" | sed 's/^/  /'
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

awk -v ta="$(median "${times[florivex]}")" -v tb="$(median "${times[bare]}")" -v td="$(median "${times[bare-defaults]}")" \
    -v tv="$(median "${times[bare-vase]}")" -v mv="$(median "${pss[bare-vase]}")" -v idle="$idle_runs" \
    -v ma="$(median "${pss[florivex]}")" -v mb="$(median "${pss[bare]}")" -v md="$(median "${pss[bare-defaults]}")" \
    -v fa="$(median "${idle_pss[florivex]:-}")" -v fb="$(median "${idle_pss[bare]:-}")" \
    -v fl="$(median "${idle_pss[bare-loop]:-}")" -v fp="$(median "${idle_pss[bare-pictures]:-}")" \
    -v fd="$(median "${idle_pss[bare-pictures-defaults]:-}")" -v fq="$(median "${idle_pss[bare-plain-pictures]:-}")" \
    -v ca="$(median "${cpu[florivex]:-}")" -v cb="$(median "${cpu[bare]:-}")" -v cl="$(median "${cpu[bare-loop]:-}")" 'BEGIN {
  printf "time to three painted windows (median): florivex %.0f ms; the floor, bare painting the same empty vase %.0f ms, ratio %.3f (target <= 1.10: %s)\n",
    ta, tv, ta / tv, (ta / tv <= 1.10) ? "met" : "NOT met"
  printf "                                        bare with the square %.0f ms, ratio %.3f; that with the engine defaults %.0f ms, ratio %.3f\n",
    tb, ta / tb, td, ta / td
  printf "total PSS 5 s after start (median):     florivex %.1f MB; bare with the empty vase %.1f MB, ratio %.3f; bare %.1f MB, ratio %.3f; bare with the engine defaults %.1f MB, ratio %.3f\n",
    ma / 1024, mv / 1024, ma / mv, mb / 1024, ma / mb, md / 1024, ma / md
  if (idle == 0) exit
  printf "total PSS 12 s, full example (median):  florivex %.1f MB; bare %.1f MB, ratio %.3f; bare with the loop %.1f MB\n",
    fa / 1024, fb / 1024, fa / fb, fl / 1024
  printf "                                        the floor, bare with the loop and the same pictures %.1f MB: florivex / floor %.3f (target <= 1.10: %s)\n",
    fp / 1024, fa / fp, (fa / fp <= 1.10) ? "met" : "NOT met"
  printf "                                        the same pictures with the engine defaults %.1f MB (florivex / that %.3f), without compositing %.1f MB (florivex / that %.3f)\n",
    fd / 1024, fa / fd, fq / 1024, fa / fq
  printf "idle CPU over 20 s (median, %% of a core): florivex %.2f, bare with the loop %.2f, ratio %.3f (target <= 1.10: %s); bare %.2f\n",
    ca, cl, ca / cl, (ca / cl <= 1.10) ? "met" : "NOT met", cb
}'
