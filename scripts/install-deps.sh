#!/usr/bin/env bash
# Installs exactly the Debian packages that building, testing and benchmarking zdbr use.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libboost-filesystem-dev libboost-system-dev libboost-dev
  libzip-dev zlib1g-dev nettle-dev libsodium-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip rsync procps python3-minimal
  samba smbnetfs fuse
)

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
