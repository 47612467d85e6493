#!/usr/bin/env bash
# Builds the project and runs every test against a throw-away PostgreSQL cluster that lives
# in a temporary folder for the length of the run. Extra arguments go to ctest (-R name).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${NAX_BUILD_DIR:-$top/build}

bash "$top/tools/bootstrap.sh"
bash "$top/tools/build.sh"

source "$top/Database/lib/cluster.sh"
work=$(mktemp -d /tmp/nax-test.XXXXXX)
chmod 755 "$work"
cleanup() {
  nax_cluster_stop "$work/cluster" || true
  rm -rf "$work"
}
trap cleanup EXIT

port=5432
export PGPASSFILE=$work/pgpass
nax_cluster_create "$work/cluster" "$port" "$PGPASSFILE" test
nax_database_create "$work/cluster" "$port" nax_template small

export NAX_TEST_PGHOST=$work/cluster/run
export NAX_TEST_PGPORT=$port
export NAX_TEST_SUPERUSER=$NAX_SUPERUSER
export NAX_TEST_TEMPLATE=nax_template
export QT_QPA_PLATFORM=offscreen

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
