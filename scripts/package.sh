#!/usr/bin/env bash
# Builds the Debian package build/velora_<version>_amd64.deb: the program
# and its tools installed into a staging folder (cmake --install, prefix
# /usr, stripped), the library dependencies read from the binaries by
# dpkg-shlibdeps, plus the packages the program loads at run time without
# linking them (the embedded Firebird engine, Qt's display plugins). The
# drivers' page service comes with its systemd unit, which stays disabled
# until the shop enables it (no maintainer script starts it).
set -euo pipefail
source "$(dirname "$0")/common.sh"
velora_install_deps
velora_build velora velora-init velora-cid-test velora-kurye

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$VELORA_BUILD/CMakeCache.txt")
ARCH=$(dpkg --print-architecture)
DEB="$VELORA_BUILD/velora_${VERSION}_${ARCH}.deb"
WORK="$VELORA_BUILD/deb"
STAGE="$WORK/velora"
rm -rf "$WORK"
mkdir -p "$STAGE"
DESTDIR="$STAGE" cmake --install "$VELORA_BUILD" --prefix /usr --strip >/dev/null

DOC="$STAGE/usr/share/doc/velora"
mkdir -p "$DOC"
cat >"$DOC/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: velora
Upstream-Contact: ZELNOR Yazılım <destek@example.com>

Files: *
Copyright: $(date +%Y) ZELNOR Yazılım
License: proprietary
 Bu program ZELNOR Yazılım'ındır; bütün hakları saklıdır.
 All rights reserved by ZELNOR Yazılım.
COPYRIGHT
# The package's changelog: one entry for the version, dated by the last commit.
DATE=$(git -C "$VELORA_ROOT" log -1 --format=%aD 2>/dev/null || date -R)
printf 'velora (%s) stable; urgency=medium\n\n  * ZELNOR Velora %s.\n\n -- ZELNOR Yazılım <destek@example.com>  %s\n' \
  "$VERSION" "$VERSION" "$DATE" | gzip -9n >"$DOC/changelog.gz"

# Library dependencies as the binaries link them.
mkdir -p "$WORK/src/debian"
printf 'Source: velora\n\nPackage: velora\nArchitecture: any\n' >"$WORK/src/debian/control"
SHLIBS=$(cd "$WORK/src" && dpkg-shlibdeps -O "$STAGE"/usr/bin/* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')

mkdir -p "$STAGE/DEBIAN"
cat >"$STAGE/DEBIAN/control" <<CONTROL
Package: velora
Version: $VERSION
Architecture: $ARCH
Maintainer: ZELNOR Yazılım <destek@example.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$STAGE" | cut -f1)
Depends: $SHLIBS, firebird3.0-server-core, qt6-qpa-plugins
Recommends: oxygen-icon-theme, qt6-translations-l10n, fonts-liberation2
Suggests: firebird3.0-utils
Section: misc
Priority: optional
Homepage: https://www.example.com
Description: order and delivery tracking for LPG and bottled water dealers
 ZELNOR Velora keeps the orders, deliveries, customers, containers at the
 customers, stock and cash of a dealer who sells LPG cylinders and bottled
 water by telephone, and shows the caller's card when the telephone rings.
 .
 A data folder on this computer is opened by the embedded Firebird engine;
 several workstations share one through a Firebird server.
 .
 The drivers' page service velora-kurye (a systemd unit, disabled until
 enabled) lets the delivery persons see their orders on their phones and
 mark them delivered over the shop's network.
CONTROL
(cd "$STAGE" && find usr lib -type f | LC_ALL=C sort | xargs md5sum) >"$STAGE/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$DEB" >/dev/null
echo "$DEB"
