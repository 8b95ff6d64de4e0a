#!/usr/bin/env bash
# Installs what is missing, builds the program and its tools (not the tests),
# prepares the data folder on first start and opens the program. The data
# folder is ./data unless VELORA_DATA names another one.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
velora_install_deps
# Only the program and its tools: the tests and benchmarks are test.sh's.
velora_build "${VELORA_PROGRAM_TARGETS[@]}"

DATA=${VELORA_DATA:-$VELORA_ROOT/data}
if [ ! -f "$DATA/FIRMA.FDB" ]; then
  # Without a terminal or a given password the program's first-start window
  # asks for the ADMIN password and prepares the folder itself.
  if [ -t 0 ] || [ -n "${VELORA_ADMIN_PASSWORD:-}" ]; then
    "$VELORA_BUILD/bin/velora-init" "$DATA"
  fi
else
  "$VELORA_BUILD/bin/velora-init" --settings "$DATA"
fi
exec "$VELORA_BUILD/bin/velora"
