#!/usr/bin/env bash
# Builds the client, creates the local demo database on first use (or starts it), and runs
# the client logged on as the demo curator.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NAX_BUILD_DIR:-$top/build}

bash "$top/tools/bootstrap.sh"
bash "$top/tools/build.sh" --target NAX
bash "$top/Database/naxdb" ensure
exec "$build/Applikasjon/NAXFelles/NAX" -u kurator/@nax_demo "$@"
