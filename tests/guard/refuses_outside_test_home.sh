#!/usr/bin/env bash
# Starts a real test program the way a developer might, from a shell or an IDE, with HOME on a
# throw-away folder that holds a note and a Lumora.ini: outside run-isolated.sh the program must
# refuse on stderr with a non-zero status and leave both files alone. Run with the test program.
set -u
program=$1
isolated=$(cd "$(dirname "$0")/.." && pwd)/run-isolated.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pindra-guard.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

home=$scratch/home
note="$home/Documents/Pindra/2024.01.02 03-04-05.txt"
settings=$home/.config/Velmoth/Pindra/Lumora.ini
printf '\xff\xfeh\0i\0' >"$scratch/note.expected"

# A note and the shared settings file, as a developer's home holds them.
plant_files() {
  mkdir -p "$(dirname "$note")" "$(dirname "$settings")"
  cp "$scratch/note.expected" "$note"
  printf '[NoteCount]\r\nCurrent=0\r\n' >"$settings"
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Only PATH and the sanitizers' options (which the sanitizer builds need) pass on, so nothing of
# the tester's own desktop or home reaches the program.
kept=(PATH="$PATH")
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS; do
  [ -n "${!name:-}" ] && kept+=("$name=${!name}")
done

# Runs the program with only the given variables besides those kept.
run_outside() {
  env -i "${kept[@]}" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$@" "$program" \
    </dev/null >"$scratch/stdout" 2>"$scratch/stderr"
}

expect_refusal() {
  local what=$1
  shift
  local before=$failures
  plant_files
  run_outside "$@"
  local status=$?
  [ "$status" -ne 0 ] || fail "$what: the program ran and ended with 0"
  grep -q "refusing to run outside the private test home" "$scratch/stderr" ||
    fail "$what: no refusal on stderr: $(head -c 2000 "$scratch/stderr")"
  cmp -s "$note" "$scratch/note.expected" || fail "$what: the note is gone or changed"
  [ -f "$settings" ] || fail "$what: Lumora.ini is gone"
  [ "$failures" -eq "$before" ] && echo "refused: $what"
}

expect_refusal "a plain shell" HOME="$home"
expect_refusal "the home's own XDG folders" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$scratch"

# A left-over sandbox variable, even with every folder inside it, is not enough without the
# marker file that run-isolated.sh writes.
fake=$scratch/fake-sandbox
mkdir -p "$fake/home" "$fake/config" "$fake/data" "$fake/cache" "$fake/runtime"
expect_refusal "a stray PINDRA_TEST_SANDBOX" PINDRA_TEST_SANDBOX="$fake" HOME="$home" \
  XDG_CONFIG_HOME="$fake/config" XDG_DATA_HOME="$fake/data" XDG_CACHE_HOME="$fake/cache" \
  XDG_RUNTIME_DIR="$fake/runtime"
expect_refusal "every folder in a sandbox without its marker" PINDRA_TEST_SANDBOX="$fake" \
  HOME="$fake/home" XDG_CONFIG_HOME="$fake/config" XDG_DATA_HOME="$fake/data" \
  XDG_CACHE_HOME="$fake/cache" XDG_RUNTIME_DIR="$fake/runtime"

# With the marker but HOME left on the real home, the notes folder is still the real one.
: >"$fake/.pindra-test-home"
expect_refusal "a marked sandbox with HOME outside it" PINDRA_TEST_SANDBOX="$fake" HOME="$home" \
  XDG_CONFIG_HOME="$fake/config" XDG_DATA_HOME="$fake/data" XDG_CACHE_HOME="$fake/cache" \
  XDG_RUNTIME_DIR="$fake/runtime"

# The same program is let through in the home that run-isolated.sh makes (it only lists its
# test functions here).
env -i "${kept[@]}" "$isolated" "$program" -functions >"$scratch/stdout" 2>"$scratch/stderr" ||
  fail "run-isolated.sh: the program did not run: $(head -c 2000 "$scratch/stderr")"
echo "ran: through run-isolated.sh"

[ "$failures" -eq 0 ]
