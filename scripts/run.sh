#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on its embedded
# default: a private working folder made from data/, the three stand-ins
# (download server, live-traffic service, simulator at Frankfurt), and apva in
# its window (headless when there is no display). Ctrl-C or closing the window
# ends apva; everything started here is stopped when it has ended.
#
#   APVA_BUILD_DIR    build folder (default build/)
#   APVA_DEMO_DIR     folder for the run's private world (default: a new one in /tmp)
#   APVA_DEMO_SECONDS close apva after this many seconds (default: run until closed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${APVA_BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"

# The build's own output goes to a file; the terminal shows its progress, and
# the end of that output only when the build fails.
mkdir -p "$build"
build_log="$build/run-build.log"
APVA_BUILD_DIR=$build bash "$root/scripts/build.sh" >"$build_log" 2>&1 &
build_pid=$!
while kill -0 "$build_pid" 2>/dev/null; do
  step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$build_log" | tail -n 1 || true)
  if [ -t 1 ] && [ -n "$step" ]; then printf '\rBuilding %s ' "$step"; fi
  sleep 1
done
if ! wait "$build_pid"; then
  [ ! -t 1 ] || echo
  echo "The build failed; the end of its output ($build_log):" >&2
  tail -n 40 "$build_log" >&2
  exit 1
fi
[ ! -t 1 ] || printf '\r'
echo "Built in $build ($(grep -c 'warning:' "$build_log" || true) warnings; the build's output: $build_log)"
apva="$build/src/app/apva"
[ -x "$apva" ] || { echo "no $apva was built" >&2; exit 1; }

demo=${APVA_DEMO_DIR:-$(mktemp -d /tmp/apva-demo.XXXXXX)}
bash "$root/scripts/make_workdir.sh" "$demo" >/dev/null
# shellcheck source=scripts/standins.sh
. "$root/scripts/standins.sh"

apva_pid=""
timer_pid=""
cleanup() {
  [ -z "$timer_pid" ] || kill "$timer_pid" 2>/dev/null || true
  if [ -n "$apva_pid" ] && kill -0 "$apva_pid" 2>/dev/null; then
    kill -TERM "$apva_pid" 2>/dev/null || true
    wait "$apva_pid" 2>/dev/null || true
  fi
  standins_stop "$demo"
}
trap cleanup EXIT

standins_start "$demo" "$build"
if [ -z "${DISPLAY:-}" ]; then
  export APVA_HEADLESS=1
  echo "No display: apva runs headless; Ctrl-C closes it."
fi
echo "Working folder: $APVA_WORKDIR (Log.txt there)"
echo "Live-traffic stand-in $APVA_RT_BASE_URL, downloads $APVA_DOWNLOAD_BASE_URL, simulator $APVA_SIMCONNECT_SOCKET"

cd "$APVA_WORKDIR"
"$apva" &
apva_pid=$!
if [ -n "${APVA_DEMO_SECONDS:-}" ]; then
  sleep "$APVA_DEMO_SECONDS" && kill -TERM "$apva_pid" 2>/dev/null &
  timer_pid=$!
fi
# A background job does not get the terminal's Ctrl-C: hand it on as SIGTERM,
# which apva takes as a close of its window, and wait until it has ended.
trap 'kill -TERM "$apva_pid" 2>/dev/null || true' INT TERM
status=0
while kill -0 "$apva_pid" 2>/dev/null; do
  wait "$apva_pid" && status=0 || status=$?
done
apva_pid=""
echo "apva ended with exit code $status; its log: $APVA_WORKDIR/Log.txt"
exit "$status"
