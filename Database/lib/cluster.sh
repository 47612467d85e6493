# Shared functions for private PostgreSQL clusters: the local demo database and the
# throw-away test clusters are made the same way. Source this file; it defines functions only.
#
# A cluster lives in one folder:  <root>/data (the cluster), <root>/run (its Unix socket),
# <root>/log/server.log. It listens on the socket only and asks every login for a password
# (scram-sha-256). PostgreSQL refuses to run as root, so when we are root the server runs
# as the unprivileged system account $NAX_SERVER_ACCOUNT, created when missing.

NAX_PG_BIN=${NAX_PG_BIN:-/usr/lib/postgresql/15/bin}
NAX_SERVER_ACCOUNT=${NAX_SERVER_ACCOUNT:-naxpg}
NAX_SUPERUSER=nax_dba
NAX_DEMO_LOGINS=(naxadmin kurator gjest)
NAX_DATABASE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

nax_die() { echo "naxdb: $*" >&2; exit 1; }

nax_is_root() { [ "$(id -u)" -eq 0 ]; }

# Runs a command as the account that owns the cluster's files.
nax_as_server() {
  if nax_is_root; then runuser -u "$NAX_SERVER_ACCOUNT" -- "$@"; else "$@"; fi
}

nax_ensure_server_account() {
  nax_is_root || return 0
  id "$NAX_SERVER_ACCOUNT" >/dev/null 2>&1 && return 0
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
    "$NAX_SERVER_ACCOUNT" || nax_die "could not create the server account $NAX_SERVER_ACCOUNT"
}

nax_random_password() { head -c 24 /dev/urandom | base64 | tr -d '/+=\n'; }

# nax_libpq_helper ARGS...: Database/lib/naxdb_helper.py (libpq's view of a connection, a
# password's hash).
nax_libpq_helper() {
  command -v python3 >/dev/null || nax_die "python3 is needed (Debian package python3)"
  python3 "$NAX_DATABASE_DIR/lib/naxdb_helper.py" "$@"
}

# nax_create_login_sql LOGIN PASSWORD: the statement that makes the login with that password,
# which it names by its SCRAM-SHA-256 verifier: the password itself never reaches the server,
# so no statement log there holds it.
nax_create_login_sql() {
  local verifier
  verifier=$(nax_libpq_helper scram <<<"$2") || nax_die "could not hash the password of $1"
  printf "CREATE ROLE %s LOGIN PASSWORD '%s';\n" "$1" "$verifier"
}

# nax_cluster_create ROOT PORT PASSFILE [tuning]
# Creates the cluster and its logins and writes every password to PASSFILE (mode 0600),
# replacing the lines an earlier cluster at the same socket left there. With "test" as
# the fourth argument the server trades durability for speed (a throw-away cluster).
nax_cluster_create() {
  local root=$1 port=$2 passfile=$3
  nax_cluster_init "$@"
  local login pw
  for login in "${NAX_DEMO_LOGINS[@]}"; do
    pw=$(nax_random_password)
    nax_create_login_sql "$login" "$pw" | nax_psql_super "$root" "$port" postgres -q >/dev/null ||
      nax_die "could not create the login $login"
    nax_passfile_add "$passfile" "$root/run" "$port" "$login" "$pw"
  done
}

# nax_cluster_init ROOT PORT PASSFILE [tuning]: the cluster with its superuser only, started.
nax_cluster_init() {
  local root=$1 port=$2 passfile=$3 tuning=${4:-}
  [ -x "$NAX_PG_BIN/initdb" ] || nax_die "PostgreSQL 15 server binaries not found in $NAX_PG_BIN"
  nax_ensure_server_account
  mkdir -p "$root/data" "$root/run" "$root/log"
  chmod 700 "$root/data"
  chmod 755 "$root" "$root/run" "$root/log"
  nax_is_root && chown -R "$NAX_SERVER_ACCOUNT" "$root/data" "$root/run" "$root/log"

  local superpw pwfile
  superpw=$(nax_random_password)
  pwfile=$(mktemp "$root/pw.XXXXXX")
  printf '%s\n' "$superpw" >"$pwfile"
  nax_is_root && chown "$NAX_SERVER_ACCOUNT" "$pwfile"
  chmod 600 "$pwfile"
  if ! nax_as_server "$NAX_PG_BIN/initdb" -D "$root/data" --username="$NAX_SUPERUSER" \
      --pwfile="$pwfile" --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 \
      --locale-provider=icu --icu-locale=nb-NO >"$root/initdb.log" 2>&1; then
    rm -f "$pwfile"
    cat "$root/initdb.log" >&2
    nax_die "initdb failed in $root/data"
  fi
  rm -f "$pwfile"

  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$root/run'"
    echo "port = $port"
    echo "datestyle = 'iso, dmy'"
    echo "timezone = 'Europe/Oslo'"
    echo "lc_messages = 'C.UTF-8'"
    echo "password_encryption = 'scram-sha-256'"
    echo "max_connections = 200"
    if [ "$tuning" = test ]; then
      echo "fsync = off"
      echo "synchronous_commit = off"
      echo "full_page_writes = off"
    fi
  } | nax_as_server tee -a "$root/data/postgresql.conf" >/dev/null
  printf 'local all all scram-sha-256\n' | nax_as_server tee "$root/data/pg_hba.conf" >/dev/null

  nax_passfile_forget "$passfile" "$root/run" "$port"
  nax_passfile_add "$passfile" "$root/run" "$port" "$NAX_SUPERUSER" "$superpw"

  nax_cluster_start "$root"
}

# nax_cluster_start ROOT [POSTGRES]: with the server binary POSTGRES instead of the installed one.
nax_cluster_start() {
  local root=$1 server=()
  [ -n "${2:-}" ] && server=(-p "$2")
  nax_cluster_running "$root" && return 0
  nax_as_server "$NAX_PG_BIN/pg_ctl" -D "$root/data" "${server[@]}" -l "$root/log/server.log" -w -t 60 start >/dev/null ||
    { tail -20 "$root/log/server.log" >&2; nax_die "the server in $root did not start"; }
}

nax_cluster_stop() {
  local root=$1
  nax_cluster_running "$root" || return 0
  nax_as_server "$NAX_PG_BIN/pg_ctl" -D "$root/data" -m fast -w -t 60 stop >/dev/null
}

nax_cluster_running() {
  local root=$1
  [ -d "$root/data" ] || return 1
  nax_as_server "$NAX_PG_BIN/pg_ctl" -D "$root/data" status >/dev/null 2>&1
}

# nax_psql_super ROOT PORT DB [psql options...]: psql as the cluster's superuser.
nax_psql_super() {
  local root=$1 port=$2 db=$3
  shift 3
  psql -X -v ON_ERROR_STOP=1 -h "$root/run" -p "$port" -U "$NAX_SUPERUSER" -d "$db" "$@"
}

nax_passfile_add() {
  local passfile=$1 host=$2 port=$3 user=$4 pw=$5
  ( umask 077; touch "$passfile" )
  chmod 600 "$passfile"
  printf '%s:%s:*:%s:%s\n' "$host" "$port" "$user" "$pw" >>"$passfile"
}

# nax_passfile_forget PASSFILE HOST PORT [USER]: removes the lines of that server (of that
# login only, when USER is given).
nax_passfile_forget() {
  local passfile=$1 host=$2 port=$3 user=${4:-}
  [ -f "$passfile" ] || return 0
  local kept prefix="$host:$port:"
  [ -n "$user" ] && prefix="$prefix*:$user:"
  kept=$(awk -v prefix="$prefix" 'index($0, prefix) != 1' "$passfile")
  ( umask 077; printf '%s\n' "$kept" | sed '/^$/d' >"$passfile" )
}

# nax_database_create ROOT PORT NAME SIZE: a database built from the schema files, with
# demo data of the given size ("small" or "full").
nax_database_create() {
  local root=$1 port=$2 name=$3 size=$4
  nax_psql_super "$root" "$port" postgres -q -c "CREATE DATABASE $name" >/dev/null ||
    nax_die "could not create database $name"
  nax_schema_apply "$root" "$port" "$name" "$size"
}

# Applies every file of Database/schema in name order, then records which files built the
# database (see nax_schema_current).
nax_schema_apply() {
  local root=$1 port=$2 db=$3 size=$4 file files
  mapfile -t files < <(nax_schema_files)
  for file in "${files[@]}"; do
    nax_psql_super "$root" "$port" "$db" -q -v demo_size="$size" -f "$file" >/dev/null 2>"$root/apply.err" ||
      { cat "$root/apply.err" >&2; nax_die "applying $(basename "$file") to $db failed"; }
  done
  printf "COMMENT ON DATABASE %s IS '%s';\n" "$db" "$(nax_schema_label)" |
    nax_psql_super "$root" "$port" "$db" -q >/dev/null
}

# The schema files that build a database, in the order they are applied.
nax_schema_files() { printf '%s\n' "$NAX_DATABASE_DIR"/schema/*.sql; }

# A fingerprint of the schema files as they are in this checkout.
nax_schema_stamp() {
  nax_schema_files | tr '\n' '\0' | xargs -0 cat | sha256sum | cut -c1-16
}

# What a database built from these files says of itself (its comment).
nax_schema_label() { echo "nax schema $(nax_schema_stamp)"; }

# Whether database DB was built from the schema files of this checkout.
nax_schema_current() {
  local root=$1 port=$2 db=$3 built
  built=$(nax_psql_super "$root" "$port" "$db" -At -c \
    "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = current_database()")
  [ "$built" = "$(nax_schema_label)" ]
}
