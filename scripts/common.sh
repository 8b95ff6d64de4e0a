# Shared by run.sh and test.sh: installs the missing Debian packages and
# builds (optimised, with debug information) into build/. qt6-translations-l10n
# carries Qt's Turkish texts (qtbase_tr.qm: file dialogs, standard buttons);
# lintian checks the Debian package scripts/package.sh makes. The call notice
# and the templates are laid out in Arial; fonts-liberation2 gives it in the
# same widths, where another font would cut the notice's lines short.
# qt6-charts-dev draws the overview page's plots (libqt6opengl6-dev: its CMake
# package asks for Qt6OpenGL, which Debian ships apart).
set -euo pipefail

VELORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VELORA_BUILD="$VELORA_ROOT/build"

VELORA_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-httpserver-dev
  qt6-websockets-dev qt6-translations-l10n libgl-dev libssl-dev libqrencode-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libsodium-dev libxlsxwriter-dev libfreexl-dev libquazip1-qt6-dev
  qtkeychain-qt6-dev libkainjow-mustache-dev libx11-dev
  oxygen-icon-theme fonts-liberation2 poppler-utils lintian
  clang libclang-rt-14-dev
)

velora_install_deps() {
  local missing=()
  local p
  for p in "${VELORA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Eksik paketler kuruluyor / installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The program and the tools run.sh and the README name; the tests and the
# benchmarks are built by test.sh only.
VELORA_PROGRAM_TARGETS=(velora velora-init velora-cid-test velora-crashtrial velora-kurye)

# velora_build [TARGET...]: everything, or only the targets named.
velora_build() {
  if [ ! -f "$VELORA_BUILD/build.ninja" ]; then
    cmake -S "$VELORA_ROOT" -B "$VELORA_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$VELORA_BUILD" -j "$(nproc)" "${targets[@]}"
}
