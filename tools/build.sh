#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize).
# VX_WERROR=ON in the environment makes every compiler warning an error (CI sets it);
# VX_BUILD_BENCH=ON builds the benchmarks too (CI does, in the normal build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build"
# Paths relative to the checkout, so any clone shares the compiler cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The cache's size and its sloppiness for precompiled headers are set on the compiler
# launcher (CMakeLists.txt).
flags=(-DVX_WERROR="${VX_WERROR:-OFF}" -DVX_BUILD_BENCH="${VX_BUILD_BENCH:-OFF}")
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-sanitize"
  flags+=(-DVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
echo "$dir"
