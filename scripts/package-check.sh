#!/usr/bin/env bash
# Makes the Debian package and tries it as a shop would get it: checked by
# lintian (errors fail, warnings are shown), its desktop entry and AppStream
# data validated, installed with apt-get, and the installed program started
# headless up to its login window on a data folder velora-init prepares in
# a throwaway home folder; the drivers' page service's unit checked and
# left disabled, and the installed service started on that company's
# database until it serves its login page over TLS. The package is purged
# again at the end. Needs root (or sudo) for apt-get.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEB=$("$ROOT/scripts/package.sh" | tail -n 1)

lintian --fail-on error --suppress-tags no-manual-page "$DEB"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$ROOT"/packaging/*.metainfo.xml
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ROOT"/packaging/*.desktop
fi

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
cleanup() {
  [ -n "${KURYE_PID:-}" ] && kill "$KURYE_PID" 2>/dev/null || true
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velora >/dev/null || true
  [ -n "${HOME_DIR:-}" ] && rm -rf "$HOME_DIR"
}
trap cleanup EXIT
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$DEB" >/dev/null

# The installed program keeps its settings and data in the user's folders.
HOME_DIR=$(mktemp -d)
export HOME=$HOME_DIR XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen
cd "$HOME_DIR"
VELORA_ADMIN_PASSWORD=Deneme-123 /usr/bin/velora-init
test -f "$HOME_DIR/.config/velora/Ayarlar/Db_Ayar.ini"
test -f "$HOME_DIR/.local/share/velora/veri/FIRMA.FDB"
timeout 120 /usr/bin/velora --smoke

# The drivers' page service: where Debian keeps units, valid, not enabled.
UNIT=$(pkg-config --variable=systemdsystemunitdir systemd 2>/dev/null || echo /lib/systemd/system)/velora-kurye.service
test -f "$UNIT"
systemd-analyze verify "$UNIT"
if systemctl is-enabled --quiet velora-kurye 2>/dev/null; then
  echo "velora-kurye kurulunca etkinleştirilmiş / enabled on install" >&2
  exit 1
fi
# Started by hand on the company velora-init made, with the connection of
# its Db_Ayar.ini, on a free loopback port; its certificate trusted alone.
COMPANY=$(find "$HOME_DIR/.local/share/velora/veri" -maxdepth 1 -name '*.FDB' ! -name FIRMA.FDB | head -n 1)
DB_INI="$HOME_DIR/.config/velora/Ayarlar/Db_Ayar.ini"
DB_USER=$(sed -n 's/^KULLANICI=//p' "$DB_INI")
DB_PASSWORD=$(sed -n 's/^SIFRE=//p' "$DB_INI")
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -m 700 "$HOME_DIR/kurye"
(umask 077 && printf '[KURYE]\nVERITABANI=%s\nKULLANICI=%s\nSIFRE=%s\nADRES=127.0.0.1\nPORT=%s\n' \
  "$COMPANY" "$DB_USER" "$DB_PASSWORD" "$PORT" >"$HOME_DIR/kurye/kurye.ini")
as_root=()
[ "$(id -u)" -eq 0 ] && as_root=(--root)
/usr/bin/velora-kurye --ayar "$HOME_DIR/kurye/kurye.ini" "${as_root[@]}" 2>"$HOME_DIR/kurye/kurye.log" &
KURYE_PID=$!
for _ in $(seq 1 120); do
  grep -q 'portunda hazır' "$HOME_DIR/kurye/kurye.log" && break
  kill -0 "$KURYE_PID" 2>/dev/null || break
  sleep 0.5
done
cat "$HOME_DIR/kurye/kurye.log"
curl --silent --show-error --fail --cacert "$HOME_DIR/kurye/kurye.crt" "https://127.0.0.1:$PORT/giris" | grep -q 'Kurye Girişi'
# Stopped as systemd stops it: it ends at once, with success.
kill -TERM "$KURYE_PID"
for _ in $(seq 1 100); do
  kill -0 "$KURYE_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$KURYE_PID" 2>/dev/null; then
  echo "velora-kurye SIGTERM ile durmadı / did not stop on SIGTERM" >&2
  exit 1
fi
wait "$KURYE_PID"
KURYE_PID=
echo "Paket denendi / package tried: $DEB"
