#!/usr/bin/env bash
# The whole set-up and the main job: installs the build's Debian packages, builds zdhost and the
# module, and runs the host application.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh release
build/release/bin/zdhost --help
