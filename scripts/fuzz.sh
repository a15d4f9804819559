#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer into build-fuzz/ (or
# $PINDRA_FUZZ_BUILD_DIR) and runs each in turn for SECONDS (default 600), one worker each.
#   fuzz.sh [SECONDS] [TARGET...]     TARGET: settings_ini, note_text, ... (default: all)
# Inputs that add coverage go to build-fuzz/fuzz-corpus/<target>/ and seed the next run; the
# committed seeds in tests/fuzz/corpus/<target>/ are only read. A crash, hang (over 1 s for one
# input) or sanitizer report leaves its input in build-fuzz/fuzz-findings/<target>/: fix the
# code, then copy the input into the committed corpus so ctest keeps checking it.
# Needs clang and the libFuzzer runtime (Debian: clang, libclang-rt-dev or libfuzzer-14-dev).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PINDRA_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$top"/tests/fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINDRA_FUZZ=ON -DPINDRA_SANITIZE=address \
  -DPINDRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target pindra_fuzz --parallel "${PINDRA_JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-"suppressions='$top/tests/lsan.supp':print_suppressions=0"}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  echo "== $target: ${seconds}s"
  # run-isolated.sh gives the target a private home, as for every test program.
  if "$top/tests/run-isolated.sh" "$build/fuzz/fuzz_$target" "$corpus" "$top/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || tail -n 3 "$log"
  else
    echo "FAILED: see $log and $findings/"
    grep -E 'ERROR|property does not hold|SUMMARY' "$log" | head -n 5 || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}"
  exit 1
fi
echo "no findings"
