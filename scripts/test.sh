#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, widget and end-to-end) with ctest.
# PINDRA_SANITIZE=1 builds and tests with AddressSanitizer and UBSan in build-asan/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
if [ "${PINDRA_SANITIZE:-0}" = 1 ]; then
  export PINDRA_BUILD_DIR=${PINDRA_BUILD_DIR:-$top/build-asan}
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  "$top/scripts/build.sh" -DPINDRA_SANITIZE=ON
else
  "$top/scripts/build.sh"
fi
cd "${PINDRA_BUILD_DIR:-$top/build}"
ctest --output-on-failure --parallel 2 "$@"
