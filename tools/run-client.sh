#!/usr/bin/env bash
# Builds the client, creates the local demo database on first use (or starts it), and runs
# the client logged on as the demo curator, or as the user that a "-u" among the arguments
# names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NAX_BUILD_DIR:-$top/build}

bash "$top/tools/bootstrap.sh"
bash "$top/tools/build.sh" --target NAX
bash "$top/Database/naxdb" ensure
# The program takes the first "-u" it finds, so the curator's comes only when none is given.
logon=(-u kurator/@nax_demo)
for argument in "$@"; do
  case "${argument,,}" in -u | /u) logon=() ;; esac
done
exec "$build/Applikasjon/NAXFelles/NAX" "${logon[@]}" "$@"
