#!/usr/bin/env bash
# Installs what is missing, builds, prepares the data folder on first start
# and opens the program. The data folder is ./data unless VELORA_DATA names
# another one.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
velora_install_deps
velora_build

DATA=${VELORA_DATA:-$VELORA_ROOT/data}
if [ ! -f "$DATA/FIRMA.FDB" ]; then
  "$VELORA_BUILD/bin/velora-init" "$DATA"
else
  "$VELORA_BUILD/bin/velora-init" --settings "$DATA"
fi
exec "$VELORA_BUILD/bin/velora"
