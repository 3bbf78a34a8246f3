# Sourced by the benchmarks that run on a screen of their own.
#
# start_private_x WORK: starts Xvfb (1920×1080×24, Composite) on a free
# display and exports DISPLAY; sets xvfb_pid for the caller's clean-up; gives
# the programs a home of their own in WORK/home, shared by every run; paints
# the root a solid colour.
start_private_x() {
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 +extension Composite -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  read -r -t 15 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$display
  export HOME=$1/home XDG_DATA_HOME=$1/home/data XDG_CACHE_HOME=$1/home/cache XDG_CONFIG_HOME=$1/home/config
  mkdir -p "$HOME"
  timeout 5 xsetroot -solid '#3d5a6c' 2>/dev/null || true
}
