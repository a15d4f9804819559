#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, widget and end-to-end) with ctest.
# Extra arguments go to ctest.
#   CI=true                  warnings are errors (PINDRA_WERROR); so is PINDRA_WERROR=1.
#   PINDRA_SANITIZE=1        AddressSanitizer, LeakSanitizer and UBSan, in build-asan/.
#   PINDRA_SANITIZE=thread   ThreadSanitizer, in build-tsan/; without arguments it runs the tests of
#                            the code with threads of its own (audio, messages, saves, the list's scan)
#                            and of the file lock, whose waits a signal ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

cmake_args=()
case "${CI:-}:${PINDRA_WERROR:-}" in
  true:* | 1:* | *:1 | *:ON) cmake_args+=(-DPINDRA_WERROR=ON) ;;
esac

ctest_args=("$@")
case "${PINDRA_SANITIZE:-0}" in
  0 | "" | OFF | off) ;;
  1 | ON | on | address)
    export PINDRA_BUILD_DIR=${PINDRA_BUILD_DIR:-$top/build-asan}
    cmake_args+=(-DPINDRA_SANITIZE=address)
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
    # Only third-party frames are suppressed; see the file for why each is there.
    export LSAN_OPTIONS=${LSAN_OPTIONS:-"suppressions='$top/tests/lsan.supp':print_suppressions=0"}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ;;
  thread)
    export PINDRA_BUILD_DIR=${PINDRA_BUILD_DIR:-$top/build-tsan}
    cmake_args+=(-DPINDRA_SANITIZE=thread)
    # Qt is not built for ThreadSanitizer; the file suppresses what that makes look like races.
    # Some tests fork a child that saves a note, and a save starts a thread: allowed in tests.
    export TSAN_OPTIONS=${TSAN_OPTIONS:-"halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions='$top/tests/tsan.supp'"}
    [ ${#ctest_args[@]} -eq 0 ] && ctest_args=(-R 'audio|message|textfile_text|textfile_note_reads|browser_rules|version_update|file_lock')
    ;;
  *)
    echo "PINDRA_SANITIZE=$PINDRA_SANITIZE: use 1 (address) or thread" >&2
    exit 2
    ;;
esac

"$top/scripts/build.sh" "${cmake_args[@]}"
cd "${PINDRA_BUILD_DIR:-$top/build}"
ctest --output-on-failure --parallel 2 "${ctest_args[@]}"
