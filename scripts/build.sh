#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh [release|asan] [extra cmake arguments...]
# release: build/release (optimised); asan: build/asan (AddressSanitizer + UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
shift || true
case "$flavour" in
  release) dir=build/release; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZD_SANITIZE=OFF) ;;
  asan) dir=build/asan; args=(-DCMAKE_BUILD_TYPE=Debug -DZD_SANITIZE=ON -DZD_BENCH=OFF) ;;
  *) echo "build.sh: unknown flavour '$flavour' (release or asan)" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${args[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "${ZD_JOBS:-$(nproc)}"
