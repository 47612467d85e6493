# The server side installed into a database on a museum's own PostgreSQL server, reached
# through a libpq service: the same schema files as the local database, in one transaction.
# Source this file after cluster.sh; it defines functions only.

NAX_EXTENSIONS=(orafce xml2 lo plpython3u)
# The Debian package that provides each extension, for the server's major version (%s).
declare -A NAX_EXTENSION_PACKAGE=([orafce]=postgresql-%s-orafce [xml2]=postgresql-%s [lo]=postgresql-%s
  [plpython3u]=postgresql-plpython3-%s)
NAX_MIN_SERVER_VERSION=150000

# The extensions as a PostgreSQL array literal.
nax_extension_array() { local IFS=,; echo "{${NAX_EXTENSIONS[*]}}"; }

# As the role that the service (or PGUSER) names, with its password from the password file;
# never prompted for, since the install connects several times.
nax_service_psql() {
  local service=$1
  shift
  psql -X -w -q -v ON_ERROR_STOP=1 -d "service=$service" "$@"
}

# nax_service_query SERVICE [psql -v settings...] < SQL: one value per line, unaligned.
nax_service_query() {
  local service=$1
  shift
  nax_service_psql "$service" -At "$@" -f -
}

# The schemas that the schema files create, in lower case.
nax_project_schemas() {
  local files
  mapfile -t files < <(nax_schema_files)
  grep -hoiE '^[[:space:]]*CREATE SCHEMA( IF NOT EXISTS)?[[:space:]]+[a-z_0-9]+' "${files[@]}" |
    awk '{ print tolower($NF) }' | sort -u | paste -sd, -
}

# The lines of standard input as one, separated by commas.
nax_join_lines() { sed -e ':a' -e 'N' -e '$!ba' -e 's/\n/, /g'; }

# Reaches the service, or says in one line why not.
nax_install_connect() {
  local service=$1 out
  if out=$(nax_service_query "$service" <<<'SELECT 1' 2>&1); then return 0; fi
  # The first line, cut without a pipe: a reader that stops after one line would end a
  # writer still writing with SIGPIPE, and under pipefail the install with no message.
  out=${out%%$'\n'*}
  out=${out#psql: error: }
  case "$out" in
    *"definition of service"*"not found"*)
      nax_die "no libpq service \"$service\" (looked in ${PGSERVICEFILE:-~/.pg_service.conf} and the system's pg_service.conf)" ;;
    *) nax_die "could not connect to service $service: $out" ;;
  esac
}

# Whether the connection to the server is safe from the network: a Unix socket, or TLS whose
# server certificate libpq verified. Otherwise the install's passwords and the museum's data
# could be read or changed on the way, so it goes on only when told to.
nax_install_check_tls() {
  local service=$1 insecure=$2 link
  link=$(nax_libpq_helper link "$service") || nax_die "could not connect to service $service"
  case "$link" in socket | verified) return 0 ;; esac
  local mode=${link#unverified }
  if [ "$insecure" = yes ]; then
    echo "naxdb: warning: service $service reaches its server over the network without verified TLS" \
      "(sslmode ${mode:-unset}); going on, as --insecure-tls asks"
    return 0
  fi
  nax_die "service $service reaches its server over the network without verified TLS (sslmode ${mode:-unset});" \
    "set sslmode=verify-full (or verify-ca) and sslrootcert in the service, or add --insecure-tls to install anyway"
}

nax_install_check_version() {
  local service=$1 number text
  { read -r number; read -r text; } < <(nax_service_query "$service" <<<"
    SELECT current_setting('server_version_num'); SELECT current_setting('server_version');")
  [ "$number" -ge "$NAX_MIN_SERVER_VERSION" ] ||
    nax_die "the server of service $service runs PostgreSQL $text; the install needs PostgreSQL 15 or later"
}

nax_install_check_extensions() {
  local service=$1 major missing ext named=()
  major=$(nax_service_query "$service" <<<"SELECT current_setting('server_version_num')::int / 10000")
  missing=$(nax_service_query "$service" -v wanted="$(nax_extension_array)" <<<"
    SELECT e FROM unnest(:'wanted'::text[]) WITH ORDINALITY AS w(e, n)
     WHERE NOT EXISTS (SELECT 1 FROM pg_available_extensions a WHERE a.name = e) ORDER BY n")
  [ -z "$missing" ] && return 0
  for ext in $missing; do
    # shellcheck disable=SC2059
    named+=("$ext (Debian package $(printf "${NAX_EXTENSION_PACKAGE[$ext]}" "$major"))")
  done
  local plural="" pronoun=it
  [ ${#named[@]} -gt 1 ] && plural=s pronoun=them
  nax_die "the server of service $service lacks the extension$plural" \
    "$(printf '%s\n' "${named[@]}" | nax_join_lines); install $pronoun on the server first"
}

# Whether the server's Python has Pillow, which the image type reads and makes pictures
# with: tried in a transaction that is rolled back, so that nothing stays.
nax_install_check_pillow() {
  local service=$1 major
  major=$(nax_service_query "$service" <<<"SELECT current_setting('server_version_num')::int / 10000")
  nax_service_psql "$service" >/dev/null 2>&1 <<<"
    BEGIN;
    CREATE EXTENSION IF NOT EXISTS plpython3u;
    DO LANGUAGE plpython3u \$\$ import PIL.Image \$\$;
    ROLLBACK;" ||
    nax_die "the server of service $service lacks Python's imaging library Pillow (Debian package python3-pil)" \
      "or PL/Python (Debian package postgresql-plpython3-$major); install them on the server first"
}

# Whether the connecting role may do what the install does, before it does anything.
nax_install_check_rights() {
  local service=$1 demo=$2 lacking
  lacking=$(nax_service_query "$service" -v wanted="$(nax_extension_array)" \
      -v demo="$([ "$demo" = none ] && echo off || echo on)" <<<"
    SELECT 'create roles' FROM pg_roles r
     WHERE r.rolname = current_user AND NOT (r.rolsuper OR r.rolcreaterole)
    UNION ALL
    SELECT 'create the extension' || CASE WHEN count(*) > 1 THEN 's ' ELSE ' ' END
           || string_agg(w.e, ', ' ORDER BY w.n)
      FROM unnest(:'wanted'::text[]) WITH ORDINALITY AS w(e, n)
      JOIN pg_available_extensions a ON a.name = w.e
      JOIN pg_available_extension_versions v ON v.name = a.name AND v.version = a.default_version
     WHERE NOT EXISTS (SELECT 1 FROM pg_extension x WHERE x.extname = w.e)
       AND NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)
       AND NOT (v.trusted AND has_database_privilege(current_database(), 'CREATE'))
    HAVING count(*) > 0
    UNION ALL
    SELECT 'change database ' || d.datname || ' (only its owner may)' FROM pg_database d
     WHERE d.datname = current_database() AND NOT pg_has_role(d.datdba, 'MEMBER')
       AND NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)
    UNION ALL
    SELECT 'load the demo with its key checks off (SET session_replication_role)'
     WHERE :'demo'::boolean AND NOT has_parameter_privilege('session_replication_role', 'SET')")
  [ -z "$lacking" ] && return 0
  nax_die "the role $(nax_service_query "$service" <<<'SELECT current_user') on service $service may not" \
    "$(nax_join_lines <<<"$lacking"); connect as a superuser instead"
}

nax_install_check_empty() {
  local service=$1 present
  present=$(nax_service_query "$service" -v schemas="{$(nax_project_schemas)}" <<<"
    SELECT string_agg(nspname, ', ' ORDER BY nspname) FROM pg_namespace
     WHERE nspname = ANY (:'schemas'::text[])")
  [ -z "$present" ] && return 0
  nax_die "database $(nax_service_query "$service" <<<'SELECT current_database()') of service $service" \
    "holds the project's schemas already ($present); nothing was changed"
}

# nax_install SERVICE DEMO INSECURE: DEMO is small, full or none; INSECURE is yes to go on
# over a network connection without verified TLS.
nax_install() {
  local service=$1 demo=$2 insecure=$3
  [[ "$service" =~ ^[A-Za-z0-9_.-]+$ ]] || nax_die "not a service name: \"$service\""
  case "$demo" in small|full|none) ;; *) nax_die "--demo takes small, full or none, not \"$demo\"" ;; esac
  nax_install_connect "$service"
  nax_install_check_tls "$service" "$insecure"
  nax_install_check_version "$service"
  nax_install_check_extensions "$service"
  nax_install_check_rights "$service" "$demo"
  nax_install_check_pillow "$service"
  nax_install_check_empty "$service"

  local host port database
  { read -r host; read -r port; read -r database; } < <(nax_service_query "$service" <<<'
    \echo :HOST
    \echo :PORT
    \echo :DBNAME')

  # The demo logins are made here unless the cluster has them already (from another
  # database); their passwords reach the password file only once the install committed.
  local login logins=() passwords=() kept=() script="" i
  if [ "$demo" != none ]; then
    for login in "${NAX_DEMO_LOGINS[@]}"; do
      if [ -n "$(nax_service_query "$service" -v login="$login" <<<"SELECT 1 FROM pg_roles WHERE rolname = :'login'")" ]; then
        kept+=("$login")
      else
        logins+=("$login")
        passwords+=("$(nax_random_password)")
      fi
    done
  fi
  for i in "${!logins[@]}"; do
    script+=$(nax_create_login_sql "${logins[$i]}" "${passwords[$i]}")$'\n' || exit 1
  done
  script+=$(printf 'COMMENT ON DATABASE :"DBNAME" IS %s;' "'$(nax_schema_label)'")

  local files args=() file
  mapfile -t files < <(nax_schema_files)
  for file in "${files[@]}"; do args+=(-f "$file"); done
  echo "naxdb: installing the server side into database $database of service $service (demo: $demo)"
  local errors
  errors=$(mktemp)
  # One transaction: the roles, the stamp and every schema file, or nothing.
  if ! nax_service_psql "$service" --single-transaction -v demo_size="$demo" -f - "${args[@]}" \
      <<<"$script" >/dev/null 2>"$errors"; then
    grep -v '^psql:.*NOTICE:' "$errors" >&2
    rm -f "$errors"
    nax_die "the install into database $database of service $service failed; nothing was changed"
  fi
  rm -f "$errors"

  local passfile=${PGPASSFILE:-$HOME/.pgpass}
  for i in "${!logins[@]}"; do
    nax_passfile_forget "$passfile" "$host" "$port" "${logins[$i]}"
    nax_passfile_add "$passfile" "$host" "$port" "${logins[$i]}" "${passwords[$i]}"
  done
  if [ "$demo" = none ]; then
    cat <<EOF
naxdb: installed without the demo. Give the museum's logins the project's group roles, as a
superuser on database $database:
  GRANT developer, naxr_lokaladm, naxr_etnografisk_rediger TO <login>;  -- administrator
  GRANT naxr_etnografisk_rediger TO <login>;                            -- curator
  GRANT naxr_samling_les TO <login>;                                    -- guest
EOF
  else
    [ ${#logins[@]} -gt 0 ] &&
      echo "naxdb: the passwords of the demo logins ${logins[*]} are in $passfile"
    [ ${#kept[@]} -gt 0 ] &&
      echo "naxdb: the demo logins ${kept[*]} existed on the server already and keep their passwords"
    echo "naxdb: ready; log on as kurator/@$service (also naxadmin, gjest)"
  fi
}
