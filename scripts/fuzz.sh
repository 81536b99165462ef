#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into $APVA_BUILD_DIR (default
# build-fuzz/) and runs the BGL reader's target from the BGL builder's seeds
# for a fixed number of runs ($APVA_FUZZ_RUNS, default 100000) with a fixed
# seed. Further arguments go to libFuzzer: -max_total_time=600 -runs=-1 for a
# longer run. Inputs that fail are left as crash-* files in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${APVA_BUILD_DIR:-$root/build-fuzz}
runs=${APVA_FUZZ_RUNS:-100000}
bash "$root/scripts/deps.sh" clang-14 libclang-rt-14-dev
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DAPVA_FUZZ=ON -DAPVA_TESTS=OFF \
  -DAPVA_BENCH=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzz_bgl_reader fuzz_bgl_seeds
seeds="$build/fuzz/bgl-seeds"
corpus="$build/fuzz/bgl-corpus"
rm -rf "$seeds" "$corpus"
mkdir -p "$corpus"
"$build/fuzz/fuzz_bgl_seeds" "$seeds"
cd "$build"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/fuzz/fuzz_bgl_reader" -seed=1 -runs="$runs" \
  -rss_limit_mb=2048 -timeout=10 "$@" "$corpus" "$seeds"
