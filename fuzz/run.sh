#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs them.
#
#   fuzz/run.sh [EXECS] [TARGET...]   runs each target for EXECS executions
#                                     (default 1000000), starting from its saved
#                                     corpus in fuzz/corpus/<target>; prints
#                                     "target: N execs, M crashes" per target
#   fuzz/run.sh --replay [TARGET...]  runs each target once over its saved corpus
#                                     only (for CI); fails on any crash
#
# The normal build (build/, or VELORA_BUILD) must exist: the grid target links
# its platform library. New inputs found go to build/fuzz/work/<target>, crash
# inputs to build/fuzz/crashes/<target>; after a crash the run goes on with
# the executions left, up to 20 crashes per target. FUZZ_MAX_TIME (seconds)
# ends each target's run early on a busy machine; the line then gives the
# executions done. An input running over 60 s counts as a crash (a hang).
# Exit status 1 when any target crashed.
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VELORA_BUILD=${VELORA_BUILD:-$ROOT/build}
FUZZ_BUILD=${FUZZ_BUILD:-$VELORA_BUILD/fuzz}
ALL_TARGETS=(ncid modem zip xlsx ini layout template)
# The workbook reader of both formats, where the sources hold it.
[ -f "$ROOT/src/platform/sheet/Workbook.cpp" ] && ALL_TARGETS+=(workbook)

replay=0
execs=1000000
if [ "${1:-}" = "--replay" ]; then
  replay=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  execs=$1
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${ALL_TARGETS[@]}")
  # The grid target needs a normal build without the memory checkers.
  if grep -q '^VELORA_SANITIZE:BOOL=ON$' "$VELORA_BUILD/CMakeCache.txt" 2>/dev/null \
     || [ ! -f "$VELORA_BUILD/src/libvelora_platform.a" ]; then
    echo "layout: skipped (needs the normal build without sanitizers in $VELORA_BUILD)"
    targets=()
    for t in "${ALL_TARGETS[@]}"; do [ "$t" != layout ] && targets+=("$t"); done
  fi
fi

CXX_CLANG=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$CXX_CLANG" ]; then
  echo "clang++ bulunamadı (clang paketi) / clang++ not found" >&2
  exit 2
fi
if [ ! -f "$FUZZ_BUILD/build.ninja" ]; then
  cmake -S "$ROOT/fuzz" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$CXX_CLANG" -DVELORA_BUILD="$VELORA_BUILD" >/dev/null || exit 2
fi
cmake --build "$FUZZ_BUILD" -j "${FUZZ_JOBS:-2}" $(printf -- '--target fuzz_%s ' "${targets[@]}") >/dev/null \
  || { cmake --build "$FUZZ_BUILD" -j 1 $(printf -- '--target fuzz_%s ' "${targets[@]}"); exit 2; }

# Leaks of the toolkit's process-wide caches are not faults of an input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

options() {
  case $1 in
    zip|xlsx|workbook) echo "-max_len=16384" ;;
    layout|template|ini) echo "-max_len=4096" ;;
    *) echo "-max_len=2048" ;;
  esac
}

failed=0
for t in "${targets[@]}"; do
  bin="$FUZZ_BUILD/bin/fuzz_$t"
  seeds="$ROOT/fuzz/corpus/$t"
  mkdir -p "$seeds"
  if [ $replay -eq 1 ]; then
    log=$(mktemp)
    if "$bin" -runs=0 $(options "$t") "$seeds" >"$log" 2>&1; then
      echo "$t: $(ls "$seeds" | wc -l) corpus inputs, 0 crashes"
    else
      echo "$t: crash replaying the corpus"
      tail -n 40 "$log"
      failed=1
    fi
    rm -f "$log" /dev/shm/velora-fuzz-"$t"-* 2>/dev/null
    continue
  fi
  work="$FUZZ_BUILD/work/$t"
  crashes="$FUZZ_BUILD/crashes/$t"
  mkdir -p "$work" "$crashes"
  done_execs=0
  crash_count=0
  deadline=0
  [ -n "${FUZZ_MAX_TIME:-}" ] && deadline=$(($(date +%s) + FUZZ_MAX_TIME))
  while [ $done_execs -lt "$execs" ] && [ $crash_count -lt 20 ]; do
    limit=()
    if [ $deadline -gt 0 ]; then
      left=$((deadline - $(date +%s)))
      [ $left -le 0 ] && break
      limit=(-max_total_time=$left)
    fi
    log="$FUZZ_BUILD/$t.log"
    "$bin" -runs=$((execs - done_execs)) "${limit[@]}" -print_final_stats=1 -timeout=60 $(options "$t") \
      -artifact_prefix="$crashes/" "$work" "$seeds" >"$log" 2>&1
    rc=$?
    ran=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
    if [ $rc -ne 0 ]; then
      crash_count=$((crash_count + 1))
      # A crash ends the run before its statistics: count the inputs tried up to it.
      [ -z "$ran" ] && ran=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
      cp "$log" "$crashes/crash-$crash_count.log"
      failed=1
    fi
    [ -z "$ran" ] && ran=0
    [ "$ran" -eq 0 ] && ran=1
    done_execs=$((done_execs + ran))
  done
  rm -f /dev/shm/velora-fuzz-"$t"-* 2>/dev/null
  echo "$t: $done_execs execs, $crash_count crashes"
done
exit $failed
