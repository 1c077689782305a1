#!/usr/bin/env bash
# Times vorn on a generated scenario: bench/vorn_run.sh [genome_length] [threads] [coverage]
set -euo pipefail
cd "$(dirname "$0")/.."
len=${1:-2000000}
threads=${2:-2}
cov=${3:-30}
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target vorn >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tests/e2e/scenario.py "$work/s" --length "$len" --coverage "$cov" --seed 3 >/dev/null
mkdir "$work/out"
run=(./build-release/bin/vorn -g "$work/s/gapreads.fa" -c "$work/s/contigs.fa" -o "$work/out" -t "$threads")
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f "wall %e s, peak memory %M KiB" "${run[@]}" >/dev/null 2>"$work/err" || true
  tail -n 1 "$work/err"
else
  time "${run[@]}" >/dev/null 2>&1
fi
