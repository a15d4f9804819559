#!/usr/bin/env bash
# Builds the Debian package into build-package/ (or $PINDRA_PACKAGE_BUILD_DIR): a Release build with
# Debian's hardening flags, without tests or benchmarks, stripped; then lintian checks it.
#   package.sh [--no-update-check]
#     --no-update-check   leave the tray host's update check out (-DPINDRA_URL_VERSION_FILE= empty),
#                         as a distribution's own package should
# The package lands in the build folder as pindra_<version>_<arch>.deb.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PINDRA_PACKAGE_BUILD_DIR:-$top/build-package}

# Without the option the cache entry goes, so a folder built with it once gets the check back.
update_check=(-UPINDRA_URL_VERSION_FILE)
for arg in "$@"; do
  case "$arg" in
    --no-update-check) update_check=(-DPINDRA_URL_VERSION_FILE=) ;;
    -h | --help)
      sed -n '2,7s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    *)
      echo "package.sh: unknown argument '$arg'; use --no-update-check" >&2
      exit 2
      ;;
  esac
done

"$top/scripts/install-deps.sh"

# Debian's compiler and linker flags with every hardening feature (fortified functions, stack
# protector, relocations read-only and bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
  -DPINDRA_BUILD_TESTS=OFF -DPINDRA_BUILD_BENCH=OFF "${update_check[@]}" >/dev/null
cmake --build "$build" --parallel "${PINDRA_JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)

deb=$(ls -t "$build"/pindra_*.deb | head -n 1)
echo "lintian $deb"
lintian --info "$deb"
echo "built $deb"
