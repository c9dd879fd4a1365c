#!/usr/bin/env bash
# The whole set-up and the test run: installs the build's Debian packages, builds every piece
# with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every suite. Fails on any failed
# test and on any sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh asan

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/asan --output-on-failure --timeout 600 -j "${ZD_JOBS:-$(nproc)}" "$@"
