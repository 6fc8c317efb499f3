#!/usr/bin/env bash
# A coverage-guided fuzzing campaign:
#   tools/fuzz-campaign.sh TARGET|all MINUTES [libFuzzer options...]
# Builds the target in the fuzz preset (clang; every library and module instrumented, ASan and
# UBSan), copies its seeds from fuzz/corpus/TARGET into a fresh folder, and runs libFuzzer there
# for MINUTES on one core. "all" runs every target in turn. Everything stays for review under
# build/fuzz/campaigns/TARGET/<time>/:
#   corpus/     the seeds and every input the run added (the checked-in seeds are never written)
#   findings/   inputs that crashed, leaked, hung or ran out of memory (libFuzzer's artefacts),
#               and inputs slower than 10 s (slow-unit-*: worth a look, not counted as findings)
#   log         libFuzzer's output;  summary   minutes, inputs run, coverage and findings
# An input counts as hung after 5 minutes: on a machine shared with builds, a memory or CPU stall
# can hold an ordinary input for a minute or more.
# Replay a finding with build/fuzz/fuzz/TARGET findings/<file>; once mended, add the input to
# fuzz/corpus/TARGET so that CTest's replays keep checking it.
# Exit status: 0 when no run found anything, 1 when one did, 2 for a usage or build error.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
FUZZ_DIR=$ROOT/build/fuzz/fuzz

usage() {
  echo "usage: tools/fuzz-campaign.sh TARGET|all MINUTES [libFuzzer options...]" >&2
  exit 2
}

[ $# -ge 2 ] || usage
TARGET=$1
MINUTES=$2
shift 2
[[ "$MINUTES" =~ ^[0-9]+$ ]] && [ "$MINUTES" -gt 0 ] || usage

cmake --preset fuzz >/dev/null

# Every target tk_add_fuzz made leaves its libFuzzer options beside it as <target>.flags.
if [ "$TARGET" = all ]; then
  mapfile -t TARGETS < <(find "$FUZZ_DIR" -maxdepth 1 -name '*.flags' -printf '%f\n' | sed 's/\.flags$//' | sort)
  [ ${#TARGETS[@]} -gt 0 ] || { echo "fuzz-campaign: no fuzz targets are configured" >&2; exit 2; }
else
  [ -f "$FUZZ_DIR/$TARGET.flags" ] || { echo "fuzz-campaign: no fuzz target '$TARGET'" >&2; exit 2; }
  TARGETS=("$TARGET")
fi
cmake --build --preset fuzz -j "$JOBS" --target "${TARGETS[@]}" >/dev/null ||
  { echo "fuzz-campaign: the build failed (cmake --build --preset fuzz shows why)" >&2; exit 2; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export FONTCONFIG_FILE=$ROOT/tools/fonts/fonts.conf

# One campaign; answers 1 when it found something.
campaign() {
  local target=$1
  shift
  local run
  run=$ROOT/build/fuzz/campaigns/$target/$(date -u +%Y%m%dT%H%M%SZ)
  mkdir -p "$run/corpus" "$run/findings"
  if [ -d "$ROOT/fuzz/corpus/$target" ]; then
    cp -R "$ROOT/fuzz/corpus/$target/." "$run/corpus/"
  fi
  local seeds
  seeds=$(find "$run/corpus" -type f | wc -l)
  local flags
  read -r -a flags <"$FUZZ_DIR/$target.flags"
  # A target that loads a module has sanitizer options of its own beside it (<target>.asan_options,
  # fuzz/README.md says why); those set in ASAN_OPTIONS come after them, and so win.
  local asan_options=$ASAN_OPTIONS
  if [ -f "$FUZZ_DIR/$target.asan_options" ]; then
    asan_options=$(<"$FUZZ_DIR/$target.asan_options"):$ASAN_OPTIONS
  fi

  echo "== $target: $MINUTES minute(s), $seeds seed(s), in $run"
  local status=0
  (cd "$run" && ASAN_OPTIONS=$asan_options "$FUZZ_DIR/$target" "${flags[@]}" -max_total_time=$((MINUTES * 60)) -timeout=300 \
     -print_final_stats=1 -artifact_prefix="$run/findings/" "$@" corpus) >"$run/log" 2>&1 || status=$?

  local last findings slow
  last=$(grep -E '^#[0-9]+' "$run/log" | tail -n 1 || true)
  findings=$(find "$run/findings" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$run/findings" -type f -name 'slow-unit-*' | wc -l)
  {
    echo "target:    $target"
    echo "minutes:   $MINUTES"
    echo "sanitizer: ASAN_OPTIONS=$asan_options"
    echo "inputs:    $(sed -n 's/^stat::number_of_executed_units: //p' "$run/log")"
    echo "coverage:  $(grep -oE 'cov: [0-9]+ ft: [0-9]+' <<<"$last" || echo '?')"
    echo "corpus:    $(find "$run/corpus" -type f | wc -l) inputs ($seeds seeds)"
    echo "findings:  $findings"
    echo "slow:      $slow input(s) over 10 s"
    echo "exit:      $status"
  } >"$run/summary"
  cat "$run/summary"
  if [ "$findings" -gt 0 ] || [ "$status" -ne 0 ]; then
    echo "!! $target found something: see $run/log and $run/findings/"
    return 1
  fi
  return 0
}

found=0
for target in "${TARGETS[@]}"; do
  campaign "$target" "$@" || found=1
done
exit $found
