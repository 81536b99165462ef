#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into $APVA_BUILD_DIR (default
# build-fuzz/) and runs each from its seeds for a fixed number of runs
# ($APVA_FUZZ_RUNS, default 3000; slower targets fewer) with a fixed seed.
# $APVA_FUZZ_TARGETS picks targets by name (default: all). Further arguments
# go to libFuzzer: -max_total_time=600 -runs=-1 for a longer run. Inputs that
# fail are left as crash-* files in build-fuzz/fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${APVA_BUILD_DIR:-$root/build-fuzz}
runs=${APVA_FUZZ_RUNS:-3000}
bash "$root/scripts/deps.sh" clang-14 libclang-rt-14-dev
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DAPVA_FUZZ=ON -DAPVA_TESTS=OFF \
  -DAPVA_BENCH=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" >/dev/null

# Each target, the share of $runs it runs (in percent; the socket targets are
# slow) and its seeds: files and folders of the repository, or gen/<name> for
# the seed generators' output.
targets=(
  "bgl_reader 100 gen/bgl"
  "live_traffic 100 fuzz/seeds/live_traffic"
  "parked_traffic 100 fuzz/seeds/parked_traffic"
  "login_weather 100 fuzz/seeds/login_weather"
  "licence_file 100 fuzz/seeds/licence_file data/workdir/RealTraffic.lic.template"
  "version 100 fuzz/seeds/version data/downloads/release/version.json"
  "dbase 100 data/src/dbase.xml"
  "aig_regcodes 100 data/src/AIG-regcodes.xml"
  "regcode_txt 100 data/workdir/input/my_regcodes"
  "airports 100 data/input"
  "parameters_xml 100 fuzz/seeds/parameters_xml"
  "scrambling 100 fuzz/seeds/scrambling"
  "text_files 100 fuzz/seeds/text_files data/workdir/input/my_regcodes"
  "zip 100 fuzz/seeds/zip"
  "simconnect_client 10 gen/simconnect-client"
  "simulator_standin 10 gen/simulator-standin"
  "aircraft_cfg 100 data/community/aig-aitraffic-oci-beta/SimObjects/Airplanes/AIG_B738/aircraft.cfg
     data/community/fsltl-traffic-base/SimObjects/Airplanes/FSLTL_A20N/aircraft.cfg"
  "ivao 100 fuzz/seeds/ivao"
  "saved_scan 100 fuzz/seeds/saved_scan"
  "stand_file 100 data/downloads/MSFS/archive/stock/EDDM.xml data/downloads/MSFS/archive/thirdparty/Aerosoft/EDDF.xml"
  "learned_stand_file 100 fuzz/seeds/learned_stand_file"
  "stand_redirect 100 fuzz/seeds/stand_redirect"
  "park_airports 100 fuzz/seeds/park_airports data/workdir/airports/my_park_airports.txt"
  "manifest 100 data/community/aig-aitraffic-oci-beta/manifest.json data/community/fsltl-traffic-base/manifest.json
     data/community/aerosoft-airport-eddf-frankfurt/manifest.json"
)
wanted=${APVA_FUZZ_TARGETS:-}
chosen=()
for t in "${targets[@]}"; do
  name=${t%% *}
  if [ -z "$wanted" ] || [[ " $wanted " == *" $name "* ]]; then chosen+=("$t"); fi
done
names=()
for t in "${chosen[@]}"; do names+=("fuzz_${t%% *}"); done
cmake --build "$build" --parallel "$(nproc)" --target "${names[@]}" fuzz_bgl_seeds fuzz_simconnect_seeds

generated="$build/fuzz/generated"
rm -rf "$generated"
"$build/fuzz/fuzz_bgl_seeds" "$generated/bgl"
"$build/fuzz/fuzz_simconnect_seeds" "$generated"
mkdir -p "$build/fuzz/artifacts"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in "${chosen[@]}"; do
  read -r name share seeds <<<"$(echo $t)"
  seedDir="$build/fuzz/seeds/$name"
  corpus="$build/fuzz/corpus/$name"
  rm -rf "$seedDir" "$corpus"
  mkdir -p "$seedDir" "$corpus"
  for s in $seeds; do
    case $s in
      gen/*) cp -r "$generated/${s#gen/}/." "$seedDir/" ;;
      # Files by their whole path: seeds of one name from several folders all stay.
      *) if [ -d "$root/$s" ]; then cp -r "$root/$s/." "$seedDir/"; else cp "$root/$s" "$seedDir/${s//\//_}"; fi ;;
    esac
  done
  echo "=== fuzz_$name"
  (cd "$build/fuzz" && "./fuzz_$name" -seed=1 -runs=$((runs * share / 100)) -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/fuzz/artifacts/$name-" -print_final_stats=1 "$@" "$corpus" "$seedDir" 2>&1 |
    grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|ERROR|SUMMARY|Test unit written|stat::number_of_executed_units" || true)
  if compgen -G "$build/fuzz/artifacts/$name-*" >/dev/null; then
    echo "fuzz_$name failed: see $build/fuzz/artifacts" >&2
    exit 1
  fi
done
