#!/usr/bin/env bash
# Installs the Debian packages (and, with --test, the npm packages) that the
# build and the tests need. Installs only what is missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

build_pkgs=(build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev
            libbrotli-dev nlohmann-json3-dev libgtest-dev libgmock-dev)
run_pkgs=(xvfb openbox trayer xcompmgr imagemagick x11-utils x11-xserver-utils xdotool bubblewrap xdg-dbus-proxy fonts-dejavu-core)
test_pkgs=(chromium nodejs npm binutils-mingw-w64-x86-64 libbenchmark-dev)

want=("${build_pkgs[@]}")
case "${1:-}" in
  --run) want+=("${run_pkgs[@]}") ;;
  --test) want+=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# node and npm may come from outside Debian's packages; an existing one is enough.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [[ ${1:-} == --test ]]; then
  if [[ ! -d node_modules/playwright-core ]] || ! cmp -s package-lock.json node_modules/.package-lock.json 2>/dev/null; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
fi
