#!/usr/bin/env bash
# Runs one test program in a private home: fresh HOME, XDG folders and runtime folder,
# the offscreen Qt platform, SDL's dummy audio driver and no update check. The folder goes
# away afterwards.
# Test programs refuse to run without the marker file written here (tests/guard).
set -u
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/pindra-test.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home/Documents" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
: >"$sandbox/.pindra-test-home"
export HOME="$sandbox/home"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export PINDRA_TEST_SANDBOX="$sandbox"
# No test reaches outside the machine: the tray host's update check stays off unless a test
# points it at a loopback server of its own, and loopback never goes through a proxy.
export PINDRA_URL_VERSION_FILE=
export PINDRA_URL_DOWNLOAD=
export NO_PROXY=127.0.0.1,localhost,::1 no_proxy=127.0.0.1,localhost,::1
unset DISPLAY WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
"$@"
