#!/usr/bin/env bash
# Runs every test program of the build whole, each in one process, from the
# folder ctest runs it in: a test that leaves a setting or another global
# changed fails a later one here, where ctest's one test a process hides it.
# Programs run side by side, at most $APVA_WHOLE_JOBS (default: the cores) at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${APVA_BUILD_DIR:-$root/build}}" && pwd)
jobs=${APVA_WHOLE_JOBS:-$(nproc)}
logs=$(mktemp -d /tmp/apva-whole.XXXXXX)
trap 'rm -rf "$logs"' EXIT
mapfile -t programs < <(find "$build/tests" -type f -executable -name 'tests_*' | sort)
((${#programs[@]})) || { echo "test_whole.sh: no test program in $build/tests" >&2; exit 1; }
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:${LSAN_OPTIONS:-}"
run_one() {
  local program=$1 logs=$2 name
  name=$(basename "$program")
  # The whole flights keep no state in this process (apva runs as a child) and
  # take minutes each in real time: ctest's parallel run has them already.
  local filter=()
  [ "$name" = tests_e2e ] && filter=(--gtest_filter=-WholeFlight.*)
  if (cd "$(dirname "$program")" && exec "./$name" "${filter[@]}") >"$logs/$name.log" 2>&1; then
    echo "$name: passed"
  else
    echo "$name: FAILED (exit $?)"
    touch "$logs/$name.failed"
  fi
}
export -f run_one
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"
failed=0
for mark in "$logs"/*.failed; do
  [ -e "$mark" ] || continue
  failed=1
  log=${mark%.failed}.log
  echo "=== $(basename "${log%.log}") run whole:" >&2
  grep -E '^\[  FAILED  \]|Failure$|left settings changed' "$log" >&2 || tail -n 40 "$log" >&2
done
exit "$failed"
