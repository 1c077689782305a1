#!/usr/bin/env bash
# Builds the programs (Release) and fills the gaps of the bundled example: the
# lambda phage genome cut into scaffolds with gaps of several sizes, with the
# reads that fall into each gap.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
gapfill_install_packages

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$jobs" --target vorn

out=demo-out
rm -rf "$out"
mkdir -p "$out"
./build-release/bin/vorn -g examples/gapreads.fa.gz -c examples/contigs.fa -o "$out" -t 2 \
  > "$out/gapseq.fa" 2> "$out/vorn.log"

echo
echo "Statistics (from $out/vorn.log):"
grep -A1 '^totalGapNum' "$out/vorn.log"
echo
echo "Filled scaffolds:   $out/FilledScaf/seq.thread1, seq.thread2"
echo "Gap records:        $out/gapseq.fa"
echo "Per-worker logs:    $out/Log/   base votes: $out/Snp/"
echo "Run log:            $out/vorn.log"
