#!/usr/bin/env bash
# Builds a private world for one run of APVA against the stand-ins:
#
#   <root>/apva/          the program's working folder (docs/, input/, airports/)
#   <root>/appdata/       %APPDATA%: InsideSystems/RealTraffic.lic, APVA/ (settings)
#   <root>/localappdata/  %LOCALAPPDATA%: the simulator's UserCfg.opt (Store install)
#   <root>/msfs/Packages/ the simulator's packages root: Community/ (AI liveries), Official/
#   <root>/simulator/     what the simulator stand-in needs: liveries.txt, scenario.txt
#   <root>/traffic/       what the traffic stand-in needs: scenario.json
#   <root>/runtime/       XDG_RUNTIME_DIR: single-instance lock, SimConnect socket
#   <root>/env.sh         the variables that point the program at all of the above
#
# Nothing outside <root> is touched, so the user's own settings stay as they are.
#
# Usage: make_workdir.sh <root> [--licence KEY] [--scenario NAME]
#   NAME picks data/scenarios/NAME.sim and data/scenarios/NAME.traffic.json
#   (default: eddf).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
data=$(cd "$here/../data" && pwd)

root=""
licence="APVA-STANDIN-0001-DEMO"
scenario="eddf"
while (($#)); do
  case "$1" in
    --licence) licence=${2:?--licence needs a key}; shift 2 ;;
    --scenario) scenario=${2:?--scenario needs a name}; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "make_workdir.sh: unknown option $1" >&2; exit 2 ;;
    *) [ -z "$root" ] || { echo "make_workdir.sh: one root folder only" >&2; exit 2; }
       root=$1; shift ;;
  esac
done
[ -n "$root" ] || { echo "usage: make_workdir.sh <root> [--licence KEY] [--scenario NAME]" >&2; exit 2; }
# The key goes into a JSON text and a shell file: keep it to plain characters.
[[ "$licence" =~ ^[A-Za-z0-9._-]+$ ]] || { echo "make_workdir.sh: licence key must be letters, digits, . _ -" >&2; exit 2; }
[[ "$scenario" =~ ^[A-Za-z0-9_-]+$ ]] || { echo "make_workdir.sh: bad scenario name" >&2; exit 2; }
sim_scenario="$data/scenarios/$scenario.sim"
traffic_scenario="$data/scenarios/$scenario.traffic.json"
[ -f "$sim_scenario" ] || { echo "make_workdir.sh: no $sim_scenario" >&2; exit 2; }

mkdir -p "$root"
root=$(cd "$root" && pwd)
work="$root/apva"
appdata="$root/appdata"
localappdata="$root/localappdata"
packages="$root/msfs/Packages"
runtime="$root/runtime"

mkdir -p "$work/input" "$work/airports" "$appdata/InsideSystems" "$packages/Official/OneStore" \
  "$root/simulator" "$root/traffic" "$runtime"
chmod 700 "$runtime"

# The working folder: the template, and the airports list beside the other reference data.
cp -R "$data/workdir/docs" "$work/"
cp -R "$data/workdir/input/." "$work/input/"
cp -R "$data/workdir/airports/." "$work/airports/"
cp "$data/input/airports_msfs.xml" "$data/input/airports_msfs_names.xml" "$work/input/"

# The licence where the service's own application keeps it; none in the working folder.
sed "s/@LICENSE@/$licence/" "$data/workdir/RealTraffic.lic.template" > "$appdata/InsideSystems/RealTraffic.lic"

# The simulator's install: AI liveries in Community, and a Store UserCfg.opt naming the root.
rm -rf "$packages/Community"
cp -R "$data/community" "$packages/Community"
cfg_dir="$localappdata/Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache"
mkdir -p "$cfg_dir"
{
  printf '{Graphics\r\n\tVersion 1.1.0\r\n\tPreset Custom\r\n}\r\n'
  printf '{Sound\r\n\tMasterVolume 0.800000\r\n}\r\n'
  printf 'InstalledPackagesPath "%s"\r\n' "$packages"
} > "$cfg_dir/UserCfg.opt"

# The titles the simulator stand-in can create: every title of the Community folder.
find "$packages/Community" -iname aircraft.cfg -print0 | sort -z |
  xargs -0 sed -n 's/^\xEF\xBB\xBF//; s/\r$//; s/^[[:space:]]*title[[:space:]]*=[[:space:]]*"\(.*\)"[[:space:]]*$/\1/Ip' \
  > "$root/simulator/liveries.txt"
cp "$sim_scenario" "$root/simulator/scenario.txt"
metar=""
if [ -f "$traffic_scenario" ]; then
  cp "$traffic_scenario" "$root/traffic/scenario.json"
  # The scenario's airport is the nearest METAR station the stand-in names.
  metar=$(grep -o '"icao": *"[A-Z0-9]*"' "$traffic_scenario" | head -n1 | sed 's/.*"\([A-Z0-9]*\)"$/\1/')
fi

cat > "$root/env.sh" <<EOF
# Made by make_workdir.sh: source it, then run apva from \$APVA_WORKDIR.
export APVA_WORKDIR='$work'
export APVA_APPDATA='$appdata'
export APVA_LOCALAPPDATA='$localappdata'
export XDG_RUNTIME_DIR='$runtime'
export APVA_SIMCONNECT_SOCKET='$runtime/simconnect.sock'
export APVA_STANDIN_LICENCE='$licence'
export APVA_SIM_LIVERIES='$root/simulator/liveries.txt'
export APVA_SIM_SCENARIO='$root/simulator/scenario.txt'
export APVA_TRAFFIC_SCENARIO='$root/traffic/scenario.json'
export APVA_STANDIN_METAR='${metar:-EHAM}'
EOF
echo "$root"
