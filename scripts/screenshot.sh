#!/usr/bin/env bash
# The running window under a private Xvfb display, against the stand-ins:
# waits until the simulator and live-traffic swatches of the header are green,
# lets the traffic be counted, and writes the picture to <build>/apva_window.png.
# Ends with 1 when the swatches never turn green, 77 when Xvfb is missing.
#
# Usage: [APVA_SHOT_DELAY=<seconds after the statics>] screenshot.sh [<build>] [<seconds to wait, default 90>]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${APVA_BUILD_DIR:-$root/build}}" && pwd)
limit=${2:-90}
apva="$build/src/app/apva"
for tool in /usr/bin/Xvfb /usr/bin/import /usr/bin/convert; do
  [ -x "$tool" ] || { echo "screenshot.sh: $tool is not installed" >&2; exit 77; }
done
[ -x "$apva" ] || { echo "screenshot.sh: no $apva" >&2; exit 1; }

demo=$(mktemp -d /tmp/apva-shot.XXXXXX)
out="$build/apva_window.png"
shot="$demo/screen.png"
# The window's top-left corner on the screen; no window manager moves it.
wx=20
wy=20

xvfb_pid=""
apva_pid=""
# shellcheck source=scripts/standins.sh
. "$root/scripts/standins.sh"
cleanup() {
  if [ -n "$apva_pid" ] && kill -0 "$apva_pid" 2>/dev/null; then
    kill -TERM "$apva_pid" 2>/dev/null || true
    standins_wait_for 30 sh -c "! kill -0 $apva_pid 2>/dev/null" || kill -KILL "$apva_pid" 2>/dev/null || true
  fi
  standins_stop "$demo"
  [ -z "$xvfb_pid" ] || { kill -TERM "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$demo"
}
trap cleanup EXIT

# A display of our own: parallel runs must not share one.
display=$((400 + $$ % 400))
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
# -noreset: each import below is a client that comes and goes, and a server
# that starts over after its last client refuses the next one meanwhile.
/usr/bin/Xvfb ":$display" -screen 0 1280x600x24 -nolisten tcp -noreset >"$demo/xvfb.log" 2>&1 &
xvfb_pid=$!
standins_wait_for 10 test -S "/tmp/.X11-unix/X$display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
unset APVA_HEADLESS

bash "$root/scripts/make_workdir.sh" "$demo" >/dev/null
mkdir -p "$demo/appdata/APVA"
printf '<?xml version="1.0"?>\r\n<parameters>\r\n\t<parameter name="MAIN_WINDOW_X" value="%s" />\r\n\t<parameter name="MAIN_WINDOW_Y" value="%s" />\r\n</parameters>\r\n' \
  "$wx" "$wy" >"$demo/appdata/APVA/parameters.xml"
standins_start "$demo" "$build"

(cd "$APVA_WORKDIR" && exec "$apva") >"$demo/apva.out" 2>"$demo/apva.err" &
apva_pid=$!

# "r,g,b" of one pixel of the window's client area.
pixel() {
  /usr/bin/convert "$shot" -crop "1x1+$((wx + $1))+$((wy + $2))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n1
}
green="50,205,50"
# The header's "Traffic" word turns from yellow to green once live traffic is counted.
traffic_green() {
  /usr/bin/convert "$shot" -crop "60x18+$((wx + 458))+$((wy + 88))" -format %c histogram:info:- 2>/dev/null |
    grep -qi '#32CD32'
}
swatches_green() {
  kill -0 "$apva_pid" 2>/dev/null || return 2
  /usr/bin/import -display "$DISPLAY" -window root "$shot" 2>/dev/null || return 1
  [ "$(pixel 410 100)" = "$green" ] && [ "$(pixel 440 100)" = "$green" ]
}

ok=0
for ((i = 0; i < limit; i++)); do
  if swatches_green; then ok=1; break; fi
  kill -0 "$apva_pid" 2>/dev/null || break
  sleep 1
done
if ((ok == 0)); then
  echo "screenshot.sh: the simulator and live-traffic swatches did not turn green" >&2
  [ ! -f "$shot" ] || cp "$shot" "$out"
  tail -n 40 "$APVA_WORKDIR/Log.txt" >&2 || true
  exit 1
fi
# The reader states in the header are refreshed by the main loop's 15-second
# job: wait for the traffic state, so the QNH and the live count stand too.
for ((i = 0; i < limit; i++)); do
  sleep 1
  /usr/bin/import -display "$DISPLAY" -window root "$shot"
  traffic_green && break
done
traffic_green || echo "screenshot.sh: no live traffic was counted" >&2
# The park airport's statics are placed one by one after the live traffic
# shows: wait until their "parked" lines have stopped coming for 3 seconds,
# so the window counts them all.
parked_statics() { grep -cE '^[^ ]+ *: [^ ]+\* +parked' "$APVA_WORKDIR/Log.txt" 2>/dev/null || true; }
previous=-1
steady=0
for ((i = 0; i < limit && steady < 3; i++)); do
  sleep 1
  count=$(parked_statics)
  if [ "$count" -gt 0 ] && [ "$count" = "$previous" ]; then steady=$((steady + 1)); else steady=0; fi
  previous=$count
done
((steady >= 3)) || echo "screenshot.sh: no static aircraft were counted" >&2
# APVA_SHOT_DELAY=N waits N seconds more, for the live aircraft to arrive.
sleep "${APVA_SHOT_DELAY:-0}"
/usr/bin/import -display "$DISPLAY" -window root "$shot"
/usr/bin/convert "$shot" -crop "880x516+$wx+$wy" +repage "$out"
echo "screenshot.sh: wrote $out"
