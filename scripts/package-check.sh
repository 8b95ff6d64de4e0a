#!/usr/bin/env bash
# Makes the Debian package and tries it as a shop would get it: checked by
# lintian (errors fail, warnings are shown), its desktop entry and AppStream
# data validated, installed with apt-get, and the installed program started
# headless up to its login window on a data folder velora-init prepares in
# a throwaway home folder. The package is purged again at the end. Needs
# root (or sudo) for apt-get.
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
echo "Paket denendi / package tried: $DEB"
