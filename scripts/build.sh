#!/usr/bin/env bash
# Configures and builds into $APVA_BUILD_DIR (default build/); APVA_SANITIZE picks sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${APVA_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DAPVA_SANITIZE="${APVA_SANITIZE:-}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
