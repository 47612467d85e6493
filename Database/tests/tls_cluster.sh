#!/usr/bin/env bash
# A throw-away cluster that stands in for a museum's own server: it listens on the loopback
# address with TLS (a CA and server certificate made here with openssl) on a free port.
#   tls_cluster.sh create ROOT    make it in the folder ROOT, with the databases museum, bare
#                                 and nodemo (all empty), the login "plain" (no rights), the
#                                 password file ROOT/pgpass and the service file
#                                 ROOT/pg_service.conf
#   tls_cluster.sh restart ROOT [--without EXTENSION]
#                                 restart it, on a copy of the server that lacks EXTENSION
#   tls_cluster.sh remove ROOT    stop it and remove ROOT
# Services (verify-full against the test's CA, no user: the caller names it): museum,
# bare and nodemo for the databases, closed for a port where nothing listens; and for bare,
# unverified (TLS whose certificate is not verified: sslmode=require) and local (the
# server's Unix socket, no TLS). The server logs every statement that defines something.
set -euo pipefail
source "$(dirname "$0")/../lib/cluster.sh"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

make_certificates() {
  local tls=$1
  mkdir -p "$tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=nax test CA" -keyout "$tls/ca.key" -out "$tls/ca.crt" 2>/dev/null
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=127.0.0.1" -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial \
    -days 2 -extfile <(printf 'subjectAltName = IP:127.0.0.1\n') -out "$tls/server.crt" 2>/dev/null
  # The server reads its key only when no one else may.
  nax_is_root && chown "$NAX_SERVER_ACCOUNT" "$tls/server.key"
  chmod 600 "$tls/server.key" "$tls/ca.key"
  chmod 644 "$tls/server.crt" "$tls/ca.crt"
}

write_services() {
  local root=$1 port=$2 closed=$3 service db
  {
    for service in museum bare nodemo; do
      db=$service
      printf '[%s]\nhost=127.0.0.1\nport=%s\ndbname=%s\nsslmode=verify-full\nsslrootcert=%s\n\n' \
        "$service" "$port" "$db" "$root/tls/ca.crt"
    done
    printf '[closed]\nhost=127.0.0.1\nport=%s\ndbname=museum\nsslmode=verify-full\nsslrootcert=%s\n\n' \
      "$closed" "$root/tls/ca.crt"
    printf '[unverified]\nhost=127.0.0.1\nport=%s\ndbname=bare\nsslmode=require\n\n' "$port"
    printf '[local]\nhost=%s\nport=%s\ndbname=bare\n' "$root/cluster/run" "$port"
  } >"$root/pg_service.conf"
}

cmd_create() {
  local root=$1 port closed
  mkdir -p "$root"
  chmod 755 "$root"
  port=$(free_port)
  # A port that was free a moment ago may be another test run's server by the time it is
  # tried; no server of the machine listens on port 1.
  closed=1
  make_certificates "$root/tls"
  nax_cluster_init "$root/cluster" "$port" "$root/pgpass" test
  {
    echo "listen_addresses = '127.0.0.1'"
    echo "ssl = on"
    echo "ssl_cert_file = '$root/tls/server.crt'"
    echo "ssl_key_file = '$root/tls/server.key'"
    echo "log_statement = 'ddl'"
  } | nax_as_server tee -a "$root/cluster/data/postgresql.conf" >/dev/null
  printf 'hostssl all all 127.0.0.1/32 scram-sha-256\n' |
    nax_as_server tee -a "$root/cluster/data/pg_hba.conf" >/dev/null
  nax_cluster_stop "$root/cluster"
  nax_cluster_start "$root/cluster"

  # The superuser reaches the server over TCP too, with the password it has on the socket.
  local superpw plainpw
  superpw=$(awk -F: -v u="$NAX_SUPERUSER" '$4 == u { print $5; exit }' "$root/pgpass")
  nax_passfile_add "$root/pgpass" 127.0.0.1 "$port" "$NAX_SUPERUSER" "$superpw"
  plainpw=$(nax_random_password)
  {
    printf 'CREATE DATABASE %s;\n' museum bare nodemo
    nax_create_login_sql plain "$plainpw"
  } | PGPASSFILE=$root/pgpass nax_psql_super "$root/cluster" "$port" postgres -q >/dev/null
  nax_passfile_add "$root/pgpass" 127.0.0.1 "$port" plain "$plainpw"
  nax_passfile_add "$root/pgpass" "$root/cluster/run" "$port" plain "$plainpw"
  echo "$port" >"$root/port"
  write_services "$root" "$port" "$closed"
}

# A copy of the server's binary beside a share folder without the extension's files: the
# server finds its share folder relative to where its binary is.
server_without() {
  local ext=$1 copy=$2 bin share lib entry
  bin=$("$NAX_PG_BIN/pg_config" --bindir)
  share=$("$NAX_PG_BIN/pg_config" --sharedir)
  lib=$("$NAX_PG_BIN/pg_config" --pkglibdir)
  mkdir -p "$copy$bin" "$copy$share/extension"
  cp "$bin/postgres" "$copy$bin/"
  ln -sfn "$lib" "$copy$lib"
  for entry in "$share"/*; do
    [ "$(basename "$entry")" = extension ] || ln -sfn "$entry" "$copy$share/"
  done
  for entry in "$share"/extension/*; do
    case "$(basename "$entry")" in "$ext.control" | "$ext--"*) ;; *) ln -sfn "$entry" "$copy$share/extension/" ;; esac
  done
  chmod -R a+rX "$copy"
  echo "$copy$bin/postgres"
}

cmd_restart() {
  local root=$1 postgres=""
  [ "${2:-}" = --without ] && postgres=$(server_without "$3" "$root/without-$3")
  nax_cluster_stop "$root/cluster"
  nax_cluster_start "$root/cluster" "$postgres"
}

cmd_remove() {
  local root=$1
  [ -d "$root/cluster" ] && nax_cluster_stop "$root/cluster"
  rm -rf "$root"
}

case "${1:-}" in
  create | remove) [ $# -eq 2 ] && "cmd_$1" "$2" ;;
  restart) shift; cmd_restart "$@" ;;
  *) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
