#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
# The server tests start a private Firebird server of their own.
VELORA_PACKAGES+=(firebird3.0-server)
# The drivers' page is tried in a real browser, headless.
VELORA_PACKAGES+=(chromium chromium-driver python3-selenium)
# The QR code of its address is read back as a phone's camera would.
VELORA_PACKAGES+=(zbar-tools)
velora_install_deps
velora_build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$VELORA_BUILD" --output-on-failure -j "$(nproc)" "$@"
