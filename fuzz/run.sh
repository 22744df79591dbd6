#!/usr/bin/env bash
# fuzz/run.sh [SECONDS] : builds every fuzz target with clang (address and
# undefined-behaviour sanitizers, stopping at the first report) into
# build-fuzz/ and runs each one for SECONDS (default 60). A target's options
# come from fuzz/<folder>/<target>.options, its seeds from seeds/ in its source
# or build folder; the corpus grows in build-fuzz/corpus/<target> and a
# failing input is kept in build-fuzz/artifacts/<target>/. Exits 1 when any
# target fails. FUZZ_JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || { echo "usage: fuzz/run.sh [SECONDS]" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUIRLO_FUZZ=ON -DQUIRLO_TESTS=OFF -DQUIRLO_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

mapfile -t fuzzers < <(find "$build/fuzz" -type f -name '*_fuzzer' -perm -u+x | sort)
[[ ${#fuzzers[@]} -gt 0 ]] || { echo "no fuzz targets were built" >&2; exit 1; }

failed=()
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  folder=$(dirname "${fuzzer#"$build"/}")
  source="$top/$folder"
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  options=()
  if [[ -f "$source/$name.options" ]]; then
    while read -r option; do
      [[ -n "$option" && "$option" != \#* ]] && options+=("$option")
    done < "$source/$name.options"
  fi
  seeds=()
  for dir in "$source/seeds" "$build/$folder/seeds"; do
    [[ -d "$dir" ]] && seeds+=("$dir")
  done
  echo "== $name: ${seconds}s"
  # From its source folder, so the options can name their files relative to it.
  if (cd "$source" && "$fuzzer" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "${options[@]}" "$corpus" "${seeds[@]}") > "$build/$name.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done ' "$build/$name.log" || true
  else
    tail -n 40 "$build/$name.log"
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz targets that failed: ${failed[*]} (inputs in $build/artifacts)" >&2
  exit 1
fi
echo "all ${#fuzzers[@]} fuzz targets ran ${seconds}s without a report"
