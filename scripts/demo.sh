#!/usr/bin/env bash
# The whole set-up and the main job: installs the build's Debian packages, builds zdhost and the
# module, creates the demo firm in a fresh profile under build/demo/, backs all its clients up to
# build/demo/backup and shows the catalogue of that folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh release

zdhost=build/release/bin/zdhost
rm -rf build/demo
mkdir -p build/demo
"$zdhost" demo build/demo/profile
"$zdhost" --profile build/demo/profile backup --to build/demo/backup
"$zdhost" --profile build/demo/profile catalogue build/demo/backup
