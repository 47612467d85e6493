#!/usr/bin/env bash
# Builds the client, creates the local demo database on first use (or starts it), and runs
# the client logged on as the demo curator (or as the "-u" argument says).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NAX_BUILD_DIR:-$top/build}

bash "$top/tools/bootstrap.sh"
bash "$top/tools/build.sh" --target NAX
# "-u user/@service" logs on to that service (a museum's own server) instead, and leaves the
# local demo database alone.
for arg in "$@"; do
  case "${arg,,}" in -u | /u) exec "$build/Applikasjon/NAXFelles/NAX" "$@" ;; esac
done
bash "$top/Database/naxdb" ensure
exec "$build/Applikasjon/NAXFelles/NAX" -u kurator/@nax_demo "$@"
