#!/usr/bin/env bash
# Installs the Debian packages (and, with --test, the npm packages) that the
# build and the tests need. Installs only what is missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

build_pkgs=(build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev
            libbrotli-dev nlohmann-json3-dev libpng-dev libcairo2-dev libgtest-dev libgmock-dev)
run_pkgs=(xvfb openbox trayer xcompmgr imagemagick x11-utils x11-xserver-utils xdotool bubblewrap xdg-dbus-proxy fonts-dejavu-core)
test_pkgs=(chromium nodejs npm wmctrl binutils-mingw-w64-x86-64 libbenchmark-dev clang-16 libclang-rt-16-dev locales-all)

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
  major=$(node -p 'process.versions.node.split(".")[0]')
  if ((major < 20)); then
    echo "the page and end-to-end tests need Node.js 20 or newer (found $(node -v))" >&2
    exit 1
  fi
  # npm ci again only when the lock file changed since the last install.
  stamp=node_modules/.installed-lock.sha256
  want=$(sha256sum package-lock.json | cut -d' ' -f1)
  if [[ ! -d node_modules/playwright-core || $(cat "$stamp" 2>/dev/null) != "$want" ]]; then
    npm ci --no-audit --no-fund --loglevel=error
    echo "$want" > "$stamp"
  fi
fi
