#!/usr/bin/env bash
# Runs one test program in a private home: fresh HOME, XDG folders and runtime folder,
# the offscreen Qt platform and SDL's dummy audio driver. The folder goes away afterwards.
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
unset DISPLAY WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
"$@"
