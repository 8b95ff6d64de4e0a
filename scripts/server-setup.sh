#!/usr/bin/env bash
# Prepares this Debian machine as the database server of a shop whose
# computers share one data folder.
#
#   sudo scripts/server-setup.sh [DATA_FOLDER]     (default /var/lib/velora/veri)
#
# 1. installs and starts Debian's Firebird 3 server;
# 2. sets the server administrator's (SYSDBA) password: from
#    VELORA_FB_ADMIN_PASSWORD, otherwise asked on the terminal (never a
#    built-in one);
# 3. makes the workstations' database account (VELORA_DB_USER, default
#    VELORA) with a random password of this installation; it may create
#    databases and owns the ones it makes, but it is not the administrator;
# 4. prepares the data folder (and its Bos_Data) for the server and makes the
#    company list, the empty template and the first company through the
#    server with velora-init (the ADMIN password of the program comes from
#    VELORA_ADMIN_PASSWORD or is asked);
# 5. confines the engine to the data folder: only databases in it may be
#    opened (DatabaseAccess), and the service may write nowhere else but its
#    own folders (a systemd drop-in: the file system read-only to it, files
#    it makes readable by itself only), so that the workstations' account
#    cannot make the engine's backup service write outside the data folder;
# 6. writes what the workstations need into /etc/velora/server.env, readable
#    by root only, and prints the command to run on each workstation without
#    the password itself.
#
# Running it again keeps the account's password and refuses to make a second
# company list over an existing one.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "Bu betik yönetici (root) olarak çalıştırılmalı: sudo $0 $*" >&2
  exit 64
fi

DATA=${1:-/var/lib/velora/veri}
case "$DATA" in
  /*) ;;
  *) echo "Veri klasörü tam yol olmalı (/ ile başlamalı): $DATA" >&2; exit 64 ;;
esac
case "$DATA" in
  *[\;\"\'[:space:]]*) echo "Veri klasörünün yolunda boşluk, ; ya da tırnak olmamalı: $DATA" >&2; exit 64 ;;
esac
STATE_DIR=/etc/velora
STATE=$STATE_DIR/server.env
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb

VELORA_PACKAGES+=(firebird3.0-server)
velora_install_deps
velora_build

server_ctl() { systemctl "$1" firebird3.0 2>/dev/null || service firebird3.0 "$1" >/dev/null 2>&1; }
port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

# SQL text literal: quotes doubled.
sql_text() { printf "'%s'" "${1//\'/\'\'}"; }

NEW_ADMIN=${VELORA_FB_ADMIN_PASSWORD:-}
if [ -z "$NEW_ADMIN" ]; then
  while :; do
    read -r -s -p "Firebird yönetici (SYSDBA) şifresi: " NEW_ADMIN; echo >&2
    read -r -s -p "Şifre (tekrar): " again; echo >&2
    [ -n "$NEW_ADMIN" ] && [ "$NEW_ADMIN" = "$again" ] && break
    echo "Şifreler boş ya da aynı değil." >&2
  done
fi

DB_USER=${VELORA_DB_USER:-VELORA}
case "$DB_USER" in
  *[!A-Za-z0-9_]*|"") echo "VELORA_DB_USER yalnız harf, rakam ve _ içerebilir: $DB_USER" >&2; exit 64 ;;
esac
DB_PASSWORD=""
if [ -f "$STATE" ]; then
  DB_PASSWORD=$(sed -n 's/^VELORA_DB_PASSWORD=//p' "$STATE")
fi
if [ -z "$DB_PASSWORD" ]; then
  DB_PASSWORD=$(head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
fi

# The accounts are written into the server's security database with the
# server stopped, through the embedded engine as root: no current password
# is needed and none appears on a command line. Lock files go to a folder of
# their own so the server (another user) never meets root's.
echo "Firebird hesapları yazılıyor / writing the Firebird accounts"
server_ctl stop || true
for _ in $(seq 1 50); do pgrep -x firebird >/dev/null || break; sleep 0.2; done
LOCKS=$(mktemp -d)
FIREBIRD_LOCK=$LOCKS isql-fb -q -b -user SYSDBA "$SECURITY_DB" <<SQL
create or alter user SYSDBA password $(sql_text "$NEW_ADMIN") using plugin Srp;
create or alter user $DB_USER password $(sql_text "$DB_PASSWORD") using plugin Srp;
grant create database to user $DB_USER;
commit;
SQL
rm -rf "$LOCKS"

# Only the data folder's databases may be opened (the security database
# stays reachable through its alias).
FB_CONF=/etc/firebird/3.0/firebird.conf
if [ -f "$FB_CONF" ]; then
  sed -i '/^[[:space:]]*DatabaseAccess[[:space:]]*=/d' "$FB_CONF"
  printf '\n# velora: only the data folder\nDatabaseAccess = Restrict %s\n' "$DATA" >>"$FB_CONF"
fi
# The service writes only into the data folder and its own folders, and
# what it writes (databases, backups) only its own account reads.
if [ -d /run/systemd/system ]; then
  DROPIN=/etc/systemd/system/firebird3.0.service.d
  install -d -m 0755 "$DROPIN"
  cat >"$DROPIN/velora.conf" <<UNIT
[Service]
UMask=0077
ProtectSystem=strict
ReadWritePaths=$DATA /var/lib/firebird /var/log/firebird /tmp/firebird /tmp
UNIT
  systemctl daemon-reload
fi

echo "Firebird sunucusu başlatılıyor / starting the Firebird server"
server_ctl start || true
for _ in $(seq 1 50); do port_open && break; sleep 0.2; done
if ! port_open; then
  echo "Firebird sunucusu başlatılamadı; 'systemctl status firebird3.0' ile nedenini görün." >&2
  exit 1
fi

install -d -m 0700 "$STATE_DIR"
(umask 077; printf 'VELORA_DB_USER=%s\nVELORA_DB_PASSWORD=%s\nVELORA_DATA=%s\n' "$DB_USER" "$DB_PASSWORD" "$DATA" >"$STATE")

install -d -o firebird -g firebird -m 0770 "$DATA" "$DATA/Bos_Data" "$DATA/Yedek"

if [ -f "$DATA/FIRMA.FDB" ]; then
  echo "Veri klasörü zaten hazır / data folder already prepared: $DATA"
else
  VELORA_DB_USER="$DB_USER" VELORA_DB_PASSWORD="$DB_PASSWORD" "$VELORA_BUILD/bin/velora-init" "localhost:$DATA"
fi

HOST=$(hostname -f 2>/dev/null || hostname)
cat <<EOF

Sunucu hazır / the server is ready.
Veri klasörü / data folder: $HOST:$DATA
İş istasyonu hesabı ve şifresi / workstation account and password: $STATE (root only)

Her iş istasyonunda / on every workstation:
  VELORA_DB_USER=$DB_USER VELORA_DB_PASSWORD='<$STATE içindeki şifre>' build/bin/velora-init --settings $HOST:$DATA
EOF
