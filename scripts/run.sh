#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tray host.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
exec "${PINDRA_BUILD_DIR:-$top/build}/bin/Lumora"
