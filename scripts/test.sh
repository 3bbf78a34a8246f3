#!/usr/bin/env bash
# Builds everything and runs every test: unit tests (plain, with Address- and
# UndefinedBehaviorSanitizer, and the threaded ones with ThreadSanitizer),
# page tests in headless Chromium, and end-to-end tests of the real program
# under Xvfb. Ends with "N passed, N failed" and a non-zero status on any
# failure. Safe to run again: it installs only what is missing and builds
# incrementally.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
logs=$root/build/test-logs
passed=0
failed=0
problems=()

bash scripts/install-deps.sh --test || { echo "installing the dependencies failed"; exit 1; }
mkdir -p "$logs"

# Unit tests of the toolkit backend need a display: a private X server.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 +extension Composite -nolisten tcp 2>/dev/null)
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null' EXIT
read -r -t 15 unit_display <&3 || { echo "Xvfb did not start"; exit 1; }

# count_ctest LOG: adds the counts of a ctest run to the totals.
count_ctest() {
  local line total fails
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [[ -z $line ]]; then failed=$((failed + 1)); return; fi
  fails=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - fails))
  failed=$((failed + fails))
}

# count_node LOG: adds the counts of a node --test run to the totals.
count_node() {
  local p f
  p=$(grep -E '^# pass [0-9]+' "$1" | tail -n 1 | awk '{print $3}')
  f=$(grep -E '^# fail [0-9]+' "$1" | tail -n 1 | awk '{print $3}')
  if [[ -z $p ]]; then failed=$((failed + 1)); return; fi
  passed=$((passed + p))
  failed=$((failed + ${f:-0}))
}

# unit_suite NAME BUILD_DIR SANITIZE TARGETS... : builds and runs unit tests.
unit_suite() {
  local name=$1 dir=$2 san=$3; shift 3
  echo "== unit tests: $name"
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DFLORIVEX_SANITIZE="$san" >"$logs/$name-configure.log" 2>&1 \
     || ! cmake --build "$dir" -j"$jobs" ${1:+--target "$@"} >"$logs/$name-build.log" 2>&1; then
    echo "   build failed: see $logs/$name-build.log"; tail -n 30 "$logs/$name-build.log"
    failed=$((failed + 1)); problems+=("$name build"); return
  fi
  # Suites that build only some targets skip the tests of the others; the
  # thread checker runs the threaded tests, not the million-call fuzz test.
  local skip='_NOT_BUILT$'
  [[ $san == thread ]] && skip='_NOT_BUILT$|Fuzz'
  (cd "$dir" && DISPLAY=:$unit_display TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j"$jobs" -E "$skip") >"$logs/$name-ctest.log" 2>&1 \
    || problems+=("$name unit tests")
  tail -n 3 "$logs/$name-ctest.log"
  count_ctest "$logs/$name-ctest.log"
}

unit_suite plain build ""
unit_suite asan build-asan "address;undefined" manifest_tests resources_tests host_tests shell_tests
unit_suite tsan build-tsan "thread" host_tests shell_tests

echo "== page tests"
node --test --test-reporter=tap tests/page/ >"$logs/page.log" 2>&1 || problems+=("page tests")
grep -E '^not ok' "$logs/page.log" | head -n 20
count_node "$logs/page.log"
grep -E '^# (pass|fail) ' "$logs/page.log"

echo "== end-to-end tests"
FLORIVEX_BINARY=$root/build/florivex node --test --test-concurrency=1 --test-reporter=tap tests/e2e/ \
  >"$logs/e2e.log" 2>&1 || problems+=("end-to-end tests")
grep -E '^not ok' "$logs/e2e.log" | head -n 20
count_node "$logs/e2e.log"
grep -E '^# (pass|fail) ' "$logs/e2e.log"

if ((${#problems[@]})); then
  echo "failing: ${problems[*]} (logs in $logs)"
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 && ${#problems[@]} -eq 0 ]]
