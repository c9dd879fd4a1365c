#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking zdbr use, and only those
# that are missing: when every one is installed it touches neither the network nor sudo.
# One package a line.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  clang
  libclang-rt-14-dev
  libboost-filesystem-dev
  libboost-system-dev
  libboost-dev
  libzip-dev
  libcurl4-openssl-dev
  zlib1g-dev
  nettle-dev
  libsodium-dev
  libcli11-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  zip
  unzip
  p7zip-full
  rsync
  strace
  procps
  python3-minimal
  python3-aiosmtpd
  samba
  smbnetfs
  fuse
  libwxgtk3.2-dev
  libgtk-3-dev
  xvfb
  xauth
  openbox
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps.sh: all ${#packages[@]} packages are installed"
  exit 0
fi
echo "install-deps.sh: installing ${missing[*]}"

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
