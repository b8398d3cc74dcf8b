#!/usr/bin/env bash
# A private PostgreSQL cluster for the central database's tests and benchmarks, from Debian's
# binaries (/usr/lib/postgresql/15/bin, or $PG_BIN):
#
#   test-cluster.sh start STATE   initdb in a new temporary folder, listen on 127.0.0.1 on a free
#                                 port, start; write STATE/cluster.env (what the tests read)
#   test-cluster.sh pause STATE   stop the server, keep its data
#   test-cluster.sh resume STATE  start it again on the same port
#   test-cluster.sh stop STATE    stop the server and remove its folder and STATE/cluster.env
#
# PostgreSQL refuses to run as root: run as root, the cluster belongs to the unprivileged user
# $ZOREN_TEST_CLUSTER_USER (default nobody) and every server command runs through runuser. The
# superuser is "zoren" with a random password (TCP connections ask for it, scram-sha-256). The
# cluster is made for tests: no fsync, so that its commits cost no disk waits.
set -euo pipefail

usage() {
  echo "usage: $0 start|pause|resume|stop STATE_DIRECTORY" >&2
  exit 2
}
[ $# -eq 2 ] || usage
command=$1
state=$(mkdir -p "$2" && cd "$2" && pwd)  # absolute: the commands below change folder
env_file="$state/cluster.env"
bin=${PG_BIN:-/usr/lib/postgresql/15/bin}

as_owner() {
  if [ -n "${RUN_AS:-}" ]; then
    runuser -u "$RUN_AS" -- "$@"
  else
    "$@"
  fi
}

load_state() {
  [ -f "$env_file" ] || { echo "$0: no cluster described in $env_file" >&2; exit 1; }
  # shellcheck source=/dev/null
  source "$env_file"
  cd "$BASE"  # a folder the server's user may enter, whatever folder this was started from
}

pg_ctl_start() {
  as_owner "$bin/pg_ctl" -D "$BASE/data" -l "$BASE/server.log" -w -t 60 start >/dev/null
}

stop_cluster() {
  load_state
  if [ -d "$BASE/data" ]; then
    as_owner "$bin/pg_ctl" -D "$BASE/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$BASE"
  rm -f "$env_file"
}

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

case $command in
  start)
    mkdir -p "$state"
    [ -f "$env_file" ] && stop_cluster
    RUN_AS=""
    [ "$(id -u)" -eq 0 ] && RUN_AS=${ZOREN_TEST_CLUSTER_USER:-nobody}
    BASE=$(mktemp -d "${TMPDIR:-/tmp}/zoren-pg.XXXXXX")
    # The server's user must reach its folder; the data folder is its own (initdb wants 0700).
    chmod 755 "$BASE"
    cd "$BASE"  # a folder the server's user may enter, whatever folder this was started from
    mkdir "$BASE/data" "$BASE/socket"
    PASSWORD=$(/usr/bin/python3 -c 'import secrets; print(secrets.token_hex(12))')
    printf '%s\n' "$PASSWORD" >"$BASE/password"
    if [ -n "$RUN_AS" ]; then
      chown "$RUN_AS" "$BASE/data" "$BASE/socket" "$BASE/password"
      touch "$BASE/server.log" && chown "$RUN_AS" "$BASE/server.log"
    fi
    chmod 700 "$BASE/data"
    as_owner "$bin/initdb" -D "$BASE/data" -U zoren --pwfile="$BASE/password" -E UTF8 --locale=C \
      --auth-local=trust --auth-host=scram-sha-256 >"$BASE/initdb.log" 2>&1 \
      || { cat "$BASE/initdb.log" >&2; exit 1; }
    rm -f "$BASE/password"
    PORT=$(free_port)
    cat >>"$BASE/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $PORT
unix_socket_directories = '$BASE/socket'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 120
CONF
    cat >"$env_file" <<STATE
BASE=$BASE
PORT=$PORT
PASSWORD=$PASSWORD
RUN_AS=$RUN_AS
STATE
    pg_ctl_start || { cat "$BASE/server.log" >&2; exit 1; }
    echo "PostgreSQL test cluster on 127.0.0.1:$PORT in $BASE"
    ;;
  pause)
    load_state
    as_owner "$bin/pg_ctl" -D "$BASE/data" -m fast -w stop >/dev/null
    ;;
  resume)
    load_state
    pg_ctl_start
    ;;
  stop)
    [ -f "$env_file" ] && stop_cluster
    ;;
  *) usage ;;
esac
