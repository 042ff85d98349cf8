#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need. Safe to run again:
# it only touches apt when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev clang-format
  dpkg-dev file
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libegl-dev
  libglm-dev libstb-dev libfontconfig-dev nlohmann-json3-dev libgmp-dev
  libcpp-httplib-dev libsqlite3-dev librecast-dev libtweeny-dev
  libspdlog-dev libfmt-dev libcli11-dev
  libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core fonts-wqy-microhei
  python3 python3-matplotlib
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
