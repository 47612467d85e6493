#!/usr/bin/env bash
# Builds the client, creates the local demo database on first use (or starts it), and runs
# the client logged on as the demo curator, or as the user that a "-u" among the arguments
# names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NAX_BUILD_DIR:-$top/build}

bash "$top/tools/bootstrap.sh"
bash "$top/tools/build.sh" --target NAX
# The program takes the first "-u" it finds, so the curator's comes only when none is given.
# A "-u user/@service" of another service (a museum's own server) leaves the local demo
# database alone.
logon=(-u kurator/@nax_demo)
service=nax_demo
previous=
for argument in "$@"; do
  case "${previous,,}" in -u | /u) logon=(); service=${argument##*@} ;; esac
  previous=$argument
done
[ "$service" != nax_demo ] || bash "$top/Database/naxdb" ensure
exec "$build/Applikasjon/NAXFelles/NAX" "${logon[@]}" "$@"
