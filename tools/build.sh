#!/usr/bin/env bash
# Configures and builds the project into $NAX_BUILD_DIR (default: build/ in the checkout).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NAX_BUILD_DIR:-$top/build}

# One compiler cache for every clone of the project: paths are rewritten relative to the
# clone and the clone's folder is left out of the hash; precompiled headers need the
# sloppiness below.
export CCACHE_BASEDIR=/
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" "$@"
