#!/usr/bin/env bash
# darv then vorn on a bacterial genome: E. coli K-12 MG1655 (from Debian's
# ragout-examples) cut into 10 scaffolds with 100 gaps of known truth, 50x
# paired 100-base reads simulated by art_illumina. Prints wall time and peak
# memory of both programs, then per gap class (small, middle, large) how many
# gaps vorn filled exactly, partly, not at all or wrongly.
#   bench/fill_ecoli.sh [threads]      (default: 4)
# Downloads and simulated reads are shared with darv_ecoli.sh in bench/.cache;
# the files of the last run stay in bench/.cache/fill/run.
set -euo pipefail
cd "$(dirname "$0")/.."
threads=${1:-4}

. bench/common.sh
bench_tools
bench_build darv vorn
bench_genome

fill=$cache/fill
bench_fill_scaffolds
bench_reads

run=$fill/run
rm -rf "$run"
mkdir -p "$run"
cp "$fill/scaffolds.fa" "$run/"
# Report the figures of one program; on failure show the end of its log.
timed() {
  local name=$1 log=$2
  shift 2
  if ! /usr/bin/time -v -o "$run/$name.time" "$@" 2> "$log"; then
    echo "$name failed:"
    tail -5 "$log"
    tail -3 "$run/$name.time"
    exit 1
  fi
}
timed darv "$run/darv.log" ./build-release/bin/darv -l "$cache/lib.cfg" -s "$run/scaffolds.fa" \
  -o "$run/gapreads.fa" -t "$threads" -m 12000000
timed vorn "$run/vorn.log" ./build-release/bin/vorn -g "$run/gapreads.fa" -c "$run/scaffolds.fa.contig" \
  -o "$run" -t "$threads" > "$run/gapseq.fa"

echo "E. coli K-12 MG1655, 100 gaps in 10 scaffolds, 50x pairs of 100 bases, $threads threads"
printf '%-8s %10s %10s %12s\n' program wall_s cpu_s peak_MB
for p in darv vorn; do
  printf '%-8s %10s %10.2f %12.1f\n' "$p" "$(time_wall "$run/$p.time")" "$(time_cpu "$run/$p.time")" \
    "$(time_peak_mb "$run/$p.time")"
done
echo
echo "darv: $(grep '^Find reads in gaps done' "$run/darv.log" | head -1 || true)"
echo "vorn statistics:"
grep -A1 '^totalGapNum' "$run/vorn.log" || true
echo
python3 bench/classify_fills.py "$fill/truth.tsv" "$run/scaffolds.fa.gapsinfo" "$run/gapseq.fa" "$run/fills.tsv"
echo
echo "Per gap: $run/fills.tsv   records: $run/gapseq.fa   logs: $run/darv.log, $run/vorn.log, $run/Log/"
