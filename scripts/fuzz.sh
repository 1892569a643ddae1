#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs them, as many at once as the machine
# has cores (each fuzzer takes one), each for a bounded time, with the committed seeds of
# fuzz/corpus/<target>/ and the target's dictionary in fuzz/dict/. What a run adds to the corpus
# goes to the work directory, never into the source tree; a finding (an input that breaks a rule,
# crashes or hangs) goes to WORK/findings/<target>/ and makes the exit code 1.
#
#   scripts/fuzz.sh [--time S] [--runs N] [--timeout S] [--work DIR] [--build DIR] [TARGET...]  long runs
#   scripts/fuzz.sh --ci                                                                        CI: 30 s each
#   scripts/fuzz.sh --coverage [--work DIR] [--build DIR] [TARGET...]                           llvm-cov report
#
# --time     seconds per target (default 600)
# --runs     also stop a target after N inputs (whichever of the two comes first)
# --timeout  an input that runs longer than this, in wall time, is a finding (default 10; under
#            nice on a busy machine give more: a starved fuzzer is not a hang)
# --work     grown corpora, findings and the targets' working directory
#            (default ${XDG_CACHE_HOME:-~/.cache}/verstel-fuzz; with --ci a fresh BUILD/fuzz-work)
# --build    the build directory (default build-fuzz; --coverage also uses BUILD-cov)
# --ci       30 s per target from the seeds alone, a fresh work directory, -Werror
# --coverage replays the seeds and the grown corpus through a coverage build and prints the line
#            coverage of the sources each target aims at (AIMS in fuzz/CMakeLists.txt)
# TARGET     fuzz_receiver_lines, fuzz_profile_file, ...; all when none is named
#
# Exit codes: 0 no finding, 1 a finding, 2 a usage or build error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit "${1:-2}"
}

seconds=600
runs_limit=-1
timeout=10
work=""
build=$root/build-fuzz
mode=run
targets=()
while [ $# -gt 0 ]; do
  case $1 in
  --time) [ $# -ge 2 ] || usage; seconds=$2; shift 2 ;;
  --runs) [ $# -ge 2 ] || usage; runs_limit=$2; shift 2 ;;
  --timeout) [ $# -ge 2 ] || usage; timeout=$2; shift 2 ;;
  --work) [ $# -ge 2 ] || usage; work=$(realpath -m "$2"); shift 2 ;;
  --build) [ $# -ge 2 ] || usage; build=$(realpath -m "$2"); shift 2 ;;
  --ci) mode=ci; seconds=30; shift ;;
  --coverage) mode=coverage; shift ;;
  -h | --help) usage 0 ;;
  -*) echo "fuzz.sh: unknown option $1" >&2; usage ;;
  *) targets+=("$1"); shift ;;
  esac
done
case $seconds in '' | *[!0-9]* | 0) echo "fuzz.sh: --time takes a whole number of seconds" >&2; exit 2 ;; esac
case $runs_limit in -1) ;; '' | *[!0-9]* | 0) echo "fuzz.sh: --runs takes a whole number of inputs" >&2; exit 2 ;; esac
case $timeout in '' | *[!0-9]* | 0) echo "fuzz.sh: --timeout takes a whole number of seconds" >&2; exit 2 ;; esac
if [ "$mode" = ci ]; then
  work=$build/fuzz-work
  rm -rf "$work"
fi
[ -n "$work" ] || work=${XDG_CACHE_HOME:-$HOME/.cache}/verstel-fuzz

# Configures and builds the targets into $1; the rest are extra CMake options.
build_targets() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DVERSTEL_BUILD_FUZZ=ON "$@" >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log" >&2; echo "fuzz.sh: configuring $dir failed" >&2; exit 2; }
  cmake --build "$dir" -j"$(nproc)" --target fuzzers || { echo "fuzz.sh: building $dir failed" >&2; exit 2; }
}

# name|dict|aims lines of the targets asked for.
list_targets() {
  local list=$1/fuzz/targets.list name
  if [ ${#targets[@]} -eq 0 ]; then
    cat "$list"
    return
  fi
  for name in "${targets[@]}"; do
    grep "^$name|" "$list" || { echo "fuzz.sh: no target $name (see $list)" >&2; exit 2; }
  done
}

if [ "$mode" = coverage ]; then
  cov=$build-cov
  build_targets "$cov" -DCMAKE_BUILD_TYPE=Debug -DVERSTEL_FUZZ_COVERAGE=ON
  report=$cov/coverage
  rm -rf "$report"
  mkdir -p "$report"
  status=0
  while IFS='|' read -r name dict aims; do
    mkdir -p "$work/corpus/$name" "$work/run"
    # -runs=0: every input of both corpora once, nothing new.
    (cd "$work/run" && LLVM_PROFILE_FILE="$report/$name-%p.profraw" \
      "$cov/bin/$name" -runs=0 "$work/corpus/$name" "$root/fuzz/corpus/$name" >"$report/$name.log" 2>&1) \
      || { echo "fuzz.sh: $name failed on its corpus (see $report/$name.log)" >&2; status=1; }
    llvm-profdata merge -sparse "$report/$name"-*.profraw -o "$report/$name.profdata"
    files=()
    for f in $aims; do
      [ -f "$root/$f" ] && files+=("$root/$f") || echo "fuzz.sh: $name aims at $f, which is gone" >&2
    done
    inputs=$(find "$work/corpus/$name" "$root/fuzz/corpus/$name" -type f | wc -l)
    echo "== $name ($inputs inputs): line coverage of the code it aims at"
    llvm-cov report "$cov/bin/$name" -instr-profile="$report/$name.profdata" --show-region-summary=false \
      --show-branch-summary=false "${files[@]}" \
      | sed "s|$root/||"
  done < <(list_targets "$cov")
  exit $status
fi

if [ "$mode" = ci ]; then
  build_targets "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERSTEL_WERROR=ON
else
  build_targets "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi

# One fuzzer a core at a time: each runs on one thread, and its time is wall time.
fuzz_one() {
  local name=$1 dict=$2
  local corpus=$work/corpus/$name findings=$work/findings/$name run=$work/run/$name
  mkdir -p "$corpus" "$findings" "$run"
  # The working directory holds no Verstel.ini: the trip replay takes the default settings.
  local rc=0
  (cd "$run" && "$build/bin/$name" -max_total_time="$seconds" -runs="$runs_limit" -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$root/fuzz/dict/$dict" -artifact_prefix="$findings/" \
    "$corpus" "$root/fuzz/corpus/$name") > "$work/$name.log" 2>&1 || rc=$?
  echo "$rc" > "$work/$name.rc"
}
at_once=$(nproc)
names=()
while IFS='|' read -r name dict aims; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  echo "== $name: $seconds s"
  names+=("$name")
  fuzz_one "$name" "$dict" &
done < <(list_targets "$build")
wait

found=()
summary=()
for name in "${names[@]}"; do
  log=$work/$name.log
  rc=$(cat "$work/$name.rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    found+=("$name")
    tail -n 40 "$log"
    echo "== $name: FINDING after ${runs:-?} inputs (exit $rc): $(ls "$work/findings/$name" | tr '\n' ' ')"
  fi
  summary+=("$(printf '%-22s %12s inputs  %s' "$name" "${runs:-?}" "$([ "$rc" -eq 0 ] && echo 'no finding' || echo FINDING)")")
done

echo "== fuzzing: $seconds s per target, corpora in $work/corpus"
printf '%s\n' "${summary[@]}"
if [ ${#found[@]} -gt 0 ]; then
  echo "fuzz.sh: findings of ${found[*]} in $work/findings (reproduce: $build/bin/TARGET FILE)" >&2
  exit 1
fi
