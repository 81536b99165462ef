#!/usr/bin/env bash
# Builds with ThreadSanitizer into $APVA_BUILD_DIR (default build-tsan/) and runs
# the suites whose code runs threads: the simulator link and its SimConnect
# layer, the live-traffic readers, the shell's start-up, main loop and exit
# threads, the livery scan, the traffic engine, the parking, the add-on airport scan, the stand-ins, and the whole program end to end
# (a race found inside apva makes it end with TSan's exit code 66).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${APVA_BUILD_DIR:-$root/build-tsan}
bash "$root/scripts/deps.sh"
APVA_BUILD_DIR=$build APVA_SANITIZE=thread bash "$root/scripts/build.sh"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp:${TSAN_OPTIONS:-}"
# ctest names tests Suite.Test: collect the suite names of the threaded programs.
suites=()
for folder in foundation simconnect simlink livetraffic app liveries engine parking airportscan e2e standins/simulator standins/trafficservice \
              standins/downloadserver; do
  program="$build/tests/$folder/tests_${folder//\//_}"
  program=${program/tests_standins_/tests_standin_}
  [ -x "$program" ] || continue
  while read -r suite; do
    # Whole flights run in real time for up to ten minutes each; under TSan's
    # slowdown they would test its pace, not the threads the other runs cover.
    [ "$suite" = WholeFlight ] && continue
    suites+=("$suite")
  done < <("$program" --gtest_list_tests | sed -n 's/^\([A-Za-z0-9_/]*\)\.$/\1/p')
done
((${#suites[@]})) || { echo "tsan.sh: no threaded test program was built" >&2; exit 1; }
regex="^($(IFS='|'; echo "${suites[*]}"))\\."
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900 -R "$regex"
