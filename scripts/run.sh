#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on its embedded default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
echo "Everything is built; the program itself does not run yet, so there is nothing to start."
