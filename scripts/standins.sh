# Starting and stopping the three stand-ins around one run of APVA; sourced by
# run.sh and screenshot.sh after make_workdir.sh has made <root> and env.sh.
#
#   standins_start <root> <build>   starts them, exports APVA_RT_BASE_URL and
#                                   APVA_DOWNLOAD_BASE_URL; their pids go to <root>/pids
#   standins_stop <root>            ends exactly the processes it started
#
# Each stand-in runs in a session of its own (setsid), so a Ctrl-C meant for
# apva does not end them before apva has logged out and removed its aircraft.

# standins_wait_for <seconds> <command...>: polls until the command succeeds.
standins_wait_for() {
  local limit=$1; shift
  local tries=$((limit * 10))
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The URL a stand-in printed on its first line ("... listening on http://...").
standins_url_in() {
  grep -m1 -o 'http://127\.0\.0\.1:[0-9]*' "$1" 2>/dev/null
}

# The pid recorded is the serving process's own: setsid forks when it leads a
# process group (a background job in a shell with job control), so $! would
# be a parent that has already gone. The shell in the new session writes its
# pid and becomes the stand-in.
standins_spawn() {
  local root=$1 name=$2; shift 2
  local pidfile="$root/$name.pid"
  rm -f "$pidfile"
  # shellcheck disable=SC2016
  setsid sh -c 'echo $$ >"$0.tmp" && mv "$0.tmp" "$0" && exec "$@"' "$pidfile" "$@" \
    </dev/null >"$root/$name.out" 2>"$root/$name.err" &
  standins_wait_for 10 test -s "$pidfile" || { echo "the $name stand-in did not start" >&2; return 1; }
  echo "$(cat "$pidfile") $name" >>"$root/pids"
}

standins_start() {
  local root=$1 build=$2
  # shellcheck disable=SC1091
  . "$root/env.sh"
  : >"$root/pids"
  local downloads="$build/downloads"
  [ -d "$downloads" ] || { echo "no $downloads: build the target apva_download_data" >&2; return 1; }

  standins_spawn "$root" download-server "$build/standins/downloadserver/apva-download-server" \
    --root "$downloads" --port 0 --port-file "$root/download.port"
  local traffic_args=(--port 0 --license "$APVA_STANDIN_LICENCE" --metar "$APVA_STANDIN_METAR" --qnh 1009)
  if [ -f "$APVA_TRAFFIC_SCENARIO" ]; then
    traffic_args+=(--scenario "$APVA_TRAFFIC_SCENARIO")
  fi
  standins_spawn "$root" traffic-service "$build/standins/trafficservice/apva-traffic-service" "${traffic_args[@]}"
  standins_spawn "$root" simulator "$build/standins/simulator/apva-simulator" \
    --socket "$APVA_SIMCONNECT_SOCKET" --liveries "$APVA_SIM_LIVERIES" --scenario "$APVA_SIM_SCENARIO" \
    --airport-elevation 364 --state-log "$root/simulator/state.log"

  standins_wait_for 10 test -s "$root/download.port" || { echo "the download stand-in did not start" >&2; return 1; }
  standins_wait_for 10 standins_url_in "$root/traffic-service.out" >/dev/null ||
    { echo "the traffic stand-in did not start:" >&2; cat "$root/traffic-service.err" >&2; return 1; }
  standins_wait_for 10 test -S "$APVA_SIMCONNECT_SOCKET" ||
    { echo "the simulator stand-in did not start:" >&2; cat "$root/simulator.err" >&2; return 1; }

  APVA_DOWNLOAD_BASE_URL="http://127.0.0.1:$(tr -d '[:space:]' <"$root/download.port")/"
  APVA_RT_BASE_URL=$(standins_url_in "$root/traffic-service.out")
  export APVA_DOWNLOAD_BASE_URL APVA_RT_BASE_URL
}

standins_stop() {
  local root=$1 pid name
  [ -f "$root/pids" ] || return 0
  while read -r pid name; do
    kill -TERM "$pid" 2>/dev/null || true
  done <"$root/pids"
  while read -r pid name; do
    # A stand-in that does not end on SIGTERM within 5 s is killed.
    standins_wait_for 5 sh -c "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid" 2>/dev/null || true
  done <"$root/pids"
  : >"$root/pids"
}
