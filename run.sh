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
  "$VELORA_BUILD/bin/velora-init" "$DATA"
else
  "$VELORA_BUILD/bin/velora-init" --settings "$DATA"
fi
exec "$VELORA_BUILD/bin/velora"
