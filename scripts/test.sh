#!/usr/bin/env bash
# Builds everything and runs every test: a check that the commands the
# README starts with run as written there, unit tests (plain, with Address- and
# UndefinedBehaviorSanitizer, and the threaded ones with ThreadSanitizer),
# the fuzz targets for 30 s each, page tests in headless Chromium, and
# end-to-end tests of the real program under Xvfb. Ends with "N passed,
# N failed" and a non-zero status on any failure. Safe to run again: it
# installs only what is missing and builds incrementally.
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

# Each command that the README's "Start here" block names runs as written
# there on a fresh clone: the file is there with its run bit (in git too,
# since a clone takes the bit from there), it starts with "#!" and an
# interpreter that is installed, and a path it is given is there. Nothing is
# started. Each command counts as one test.
start_commands() {
  echo "== the README's first commands"
  local block line cmd mode interpreter why word n=0
  local -a words shebang
  block=$(awk '/^## Start here/ { part = 1; next }
               part && /^## / { exit }
               part && /^```/ { if (code) exit; code = 1; next }
               code' README.md)
  while IFS= read -r line; do
    read -ra words <<<"${line%%#*}"
    ((${#words[@]})) || continue
    n=$((n + 1)) cmd=${words[0]} why=
    if [[ $cmd != */* ]]; then
      command -v "$cmd" >/dev/null || why="not found on PATH"
    elif [[ ! -f $cmd ]]; then
      why="no such file"
    elif [[ ! -x $cmd ]]; then
      why="no run bit (chmod +x, and git update-index --chmod=+x)"
    elif mode=$(git ls-files -s -- "$cmd" 2>/dev/null | awk '{ print $1 }') && [[ -n $mode && $mode != 100755 ]]; then
      why="its mode in git is $mode: a fresh clone gets no run bit (git update-index --chmod=+x)"
    elif ! IFS= read -r interpreter <"$cmd" || [[ $interpreter != '#!'* ]]; then
      why="it does not start with #!"
    else
      read -ra shebang <<<"${interpreter#'#!'}"
      if [[ ! -x ${shebang[0]:-} ]]; then
        why="its interpreter ${shebang[0]:-(none)} is not there"
      elif [[ ${shebang[0]##*/} == env ]] && ! command -v "${shebang[1]:-}" >/dev/null; then
        why="its interpreter ${shebang[1]:-(none)} is not on PATH"
      fi
    fi
    for word in "${words[@]:1}"; do
      word=${word#[} word=${word%]}
      [[ -z $why && $word == */* && ! -e $word ]] && why="the path it is given, $word, is not there"
    done
    if [[ -z $why ]]; then
      passed=$((passed + 1)); echo "   $cmd: runs as written"
    else
      failed=$((failed + 1)); problems+=("README command $cmd"); echo "   $cmd: DOES NOT RUN AS WRITTEN: $why"
    fi
  done <<<"$block"
  if ((n == 0)); then
    failed=$((failed + 1)); problems+=("README commands"); echo "   the README's Start here block names no command"
  fi
}
start_commands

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

# Each fuzz target runs for 30 s (all at once) in a sandbox whose file system
# is read-only but for a private /tmp and the build directory; the checkout is
# mounted again over that /tmp, so that one that lives under /tmp is seen as
# well. A clean run counts as one pass; a finding, a run that could not start
# (the sandbox, the seeds or the dictionary) and one that did not end well
# each count as a failure, and are told apart.
fuzz_suite() {
  local dir=build-fuzz fuzz_time=${FLORIVEX_FUZZ_SECONDS:-30} targets=(page_server call_gate) t
  echo "== fuzz targets (${fuzz_time} s each)"
  if ! CC=clang-16 CXX=clang++-16 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLORIVEX_TESTS=OFF \
         -DFLORIVEX_FUZZ=ON -DFLORIVEX_SANITIZE="address;undefined" >"$logs/fuzz-configure.log" 2>&1 \
     || ! cmake --build "$dir" -j"$jobs" --target "${targets[@]/%/_fuzzer}" >"$logs/fuzz-build.log" 2>&1; then
    echo "   build failed: see $logs/fuzz-build.log"; tail -n 30 "$logs/fuzz-build.log"
    failed=$((failed + 1)); problems+=("fuzz build"); return
  fi
  local out=$root/$dir/runs pids=()
  mkdir -p "$out"
  for t in "${targets[@]}"; do
    mkdir -p "$root/$dir/corpus/$t"
    local seeds=() extra=()
    [[ -d fuzz/corpus/$t ]] && seeds=("$root/fuzz/corpus/$t")
    [[ -f fuzz/$t.dict ]] && extra=(-dict="$root/fuzz/$t.dict")
    timeout $((fuzz_time + 120)) bwrap --ro-bind / / --dev /dev --proc /proc --tmpfs /tmp --ro-bind "$root" "$root" \
      --bind "$root/$dir" "$root/$dir" \
      --unshare-pid --die-with-parent -- "$root/$dir/fuzz/${t}_fuzzer" -max_total_time="$fuzz_time" -print_final_stats=1 \
      -artifact_prefix="$out/$t-" "${extra[@]}" "$root/$dir/corpus/$t" "${seeds[@]}" >"$logs/fuzz-$t.log" 2>&1 &
    pids+=($!)
  done
  local codes=() i
  for i in "${!pids[@]}"; do wait "${pids[$i]}"; codes[$i]=$?; done
  for i in "${!targets[@]}"; do
    t=${targets[$i]}
    local log=$logs/fuzz-$t.log runs
    runs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}')
    if [[ ${codes[$i]} -eq 0 ]] && grep -qE '^Done [0-9]+ runs' "$log"; then
      passed=$((passed + 1)); echo "   $t: clean, $runs runs"
      continue
    fi
    failed=$((failed + 1)); problems+=("fuzz $t")
    if grep -qE 'ERROR: libFuzzer|==[0-9]+==ERROR|^SUMMARY: |Test unit written to|call gate:|page server:' "$log"; then
      echo "   $t: FINDING, see $log"
      grep -E 'ERROR|SUMMARY|call gate:|page server:' "$log" | head -n 5
    elif ! grep -qE '^INFO: Running with' "$log" || ! grep -qE '^#[0-9]+[[:space:]]+INITED' "$log" \
         || grep -qE '^bwrap: |^ParseDictionaryFile' "$log"; then
      # The sandbox, the fuzzer or its seed run never got going: nothing was
      # fuzzed, so nothing was found either.
      echo "   $t: could not start (status ${codes[$i]}), see $log"
      grep -vE '^(INFO|MERGE|Dictionary|#[0-9])' "$log" | head -n 5
    else
      echo "   $t: did not end well (status ${codes[$i]}) without a finding, see $log"
      grep -vE '^(#[0-9]|stat::)' "$log" | tail -n 3
    fi
  done
}
fuzz_suite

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
