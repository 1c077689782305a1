#!/usr/bin/env bash
# Builds the programs (Release) and fills the gaps of the bundled example: the
# lambda phage genome cut into scaffolds with gaps of several sizes, and
# paired reads simulated from it. darv places the reads into the gaps, then
# vorn fills the gaps from them.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS (default: every core) sets the parallel build jobs.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
case $jobs in
  '' | *[!0-9]* | 0*) echo "JOBS must be a whole number of at least 1, not '$jobs'" >&2; exit 1 ;;
esac
. scripts/setup.sh
gapfill_install_packages

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$jobs" --target darv vorn

out=demo-out
rm -rf "$out"
mkdir -p "$out"
# darv writes the contig file and the per-gap summary beside the scaffolds.
cp examples/scaffolds.fa "$out/"
# The library file names the reads relative to the repository root.
./build-release/bin/darv -l examples/lib.cfg -s "$out/scaffolds.fa" -o "$out/gapreads.fa" -t 2 \
  2> "$out/darv.log"
./build-release/bin/vorn -g "$out/gapreads.fa" -c "$out/scaffolds.fa.contig" -o "$out" -t 2 \
  > "$out/gapseq.fa" 2> "$out/vorn.log"

echo
echo "Read placement (from $out/darv.log):"
grep '^Find reads in gaps done' "$out/darv.log"
echo
echo "Statistics (from $out/vorn.log):"
grep -A1 '^totalGapNum' "$out/vorn.log"
echo "On this example a first run closes 12 of the 14 gaps (fullFillNum 12): the two"
echo "gaps of 1600 bases are wider than the reads' pairs reach from both sides and keep"
echo "an N run in the middle. That is the expected result; \"Another run\" in README.md"
echo "fills them from the filled scaffolds."
echo
echo "Filled scaffolds:   $out/FilledScaf/seq.thread1, seq.thread2"
echo "Gap records:        $out/gapseq.fa"
echo "Gap read file:      $out/gapreads.fa   per-gap summary: $out/scaffolds.fa.gapsinfo"
echo "Contig file:        $out/scaffolds.fa.contig   positions: $out/scaffolds.fa.contigPos"
echo "Per-worker logs:    $out/Log/   base votes: $out/Snp/"
echo "Run logs:           $out/darv.log, $out/vorn.log"
