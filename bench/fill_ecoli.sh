#!/usr/bin/env bash
# darv then vorn on a bacterial genome: E. coli K-12 MG1655 (from Debian's
# ragout-examples) cut into 10 scaffolds with 100 gaps of known truth, 50x
# paired 100-base reads simulated by art_illumina. Prints wall time and peak
# memory of both programs, then per gap class (small, middle, large) how many
# gaps vorn filled exactly, partly, not at all or wrongly.
#   [ROUNDS=N] [OUT=dir] bench/fill_ecoli.sh [threads]      (default: 4 threads)
# ROUNDS=N (default 1) runs darv then vorn N times, each round on the filled
# scaffolds of the round before, joined as the README's recipe joins them, and
# prints after each round how the true gaps stand in the filled scaffolds
# (classes: up to 500 bases, 501 to 1000, above 1000).
# Downloads and simulated reads are shared with darv_ecoli.sh in bench/.cache;
# the files of the last run stay in OUT (default bench/.cache/fill/run), round
# k > 1 in OUT/round<k>.
set -euo pipefail
cd "$(dirname "$0")/.."
threads=${1:-4}
rounds=${ROUNDS:-1}
case $rounds in
  '' | *[!0-9]* | 0) echo "ROUNDS must be a whole number of at least 1, not '$rounds'" >&2; exit 1 ;;
esac

. bench/common.sh
bench_tools
bench_build darv vorn
bench_genome

fill=$cache/fill
# The cut is fixed by its seed: cut it once, keep it for every later run.
[ -s "$fill/scaffolds.fa" ] && [ -s "$fill/truth.tsv" ] || bench_fill_scaffolds
bench_reads

run=${OUT:-$fill/run}
rm -rf "$run"
mkdir -p "$run"
cp "$fill/scaffolds.fa" "$run/"
# Report the figures of one program; on failure show the end of its log.
timed() {
  local name=$1 dir=$2
  shift 2
  if ! /usr/bin/time -v -o "$dir/$name.time" "$@" 2> "$dir/$name.log"; then
    echo "$name failed:"
    tail -5 "$dir/$name.log"
    tail -3 "$dir/$name.time"
    exit 1
  fi
}
# One round in dir, whose scaffolds.fa is in place.
fill_round() {
  local dir=$1
  timed darv "$dir" ./build-release/bin/darv -l "$cache/lib.cfg" -s "$dir/scaffolds.fa" \
    -o "$dir/gapreads.fa" -t "$threads" -m 12000000
  timed vorn "$dir" ./build-release/bin/vorn -g "$dir/gapreads.fa" -c "$dir/scaffolds.fa.contig" \
    -o "$dir" -t "$threads" > "$dir/gapseq.fa"
}
# The filled scaffolds of a round as one FASTA file, as the README's recipe
# makes them: worker files joined in scaffold order, headers cut to
# ">scaffold<id>", every base upper-cased so that the fills anchor reads.
join_filled() {
  cat "$1"/FilledScaf/seq.thread* | paste - - | sed 's/^>[Ss]caffold//' | sort -n |
    awk -F'\t' '{ print ">scaffold" $1; print toupper($NF) }'
}
report_times() {
  local dir=$1 p
  printf '%-8s %10s %10s %12s\n' program wall_s cpu_s peak_MB
  for p in darv vorn; do
    printf '%-8s %10s %10.2f %12.1f\n' "$p" "$(time_wall "$dir/$p.time")" "$(time_cpu "$dir/$p.time")" \
      "$(time_peak_mb "$dir/$p.time")"
  done
  echo
  echo "darv: $(grep '^Find reads in gaps done' "$dir/darv.log" | head -1 || true)"
  echo "vorn statistics:"
  grep -A1 '^totalGapNum' "$dir/vorn.log" || true
}

fill_round "$run"
echo "E. coli K-12 MG1655, 100 gaps in 10 scaffolds, 50x pairs of 100 bases, $threads threads"
report_times "$run"
echo
python3 bench/classify_fills.py "$fill/truth.tsv" "$run/scaffolds.fa.gapsinfo" "$run/gapseq.fa" "$run/fills.tsv"
echo
echo "Per gap: $run/fills.tsv   records: $run/gapseq.fa   logs: $run/darv.log, $run/vorn.log, $run/Log/"

if [ "$rounds" -gt 1 ]; then
  summary="round 1: $(time_wall "$run/darv.time") s darv, $(time_wall "$run/vorn.time") s vorn"
  join_filled "$run" > "$run/filled.fa"
  echo
  echo "Round 1: the true gaps in the filled scaffolds"
  python3 bench/classify_scaffolds.py "$fill/truth.tsv" "$fill/scaffolds.fa" "$run/filled.fa" "$run/gaps.tsv"
  prev=$run
  for ((k = 2; k <= rounds; k++)); do
    dir=$run/round$k
    mkdir -p "$dir"
    join_filled "$prev" > "$dir/scaffolds.fa"
    fill_round "$dir"
    join_filled "$dir" > "$dir/filled.fa"
    echo
    echo "Round $k: darv then vorn on the filled scaffolds of round $((k - 1)) ($dir)"
    report_times "$dir"
    echo
    echo "Round $k: the true gaps in the filled scaffolds"
    python3 bench/classify_scaffolds.py "$fill/truth.tsv" "$fill/scaffolds.fa" "$dir/filled.fa" "$dir/gaps.tsv"
    summary="$summary; round $k: $(time_wall "$dir/darv.time") s darv, $(time_wall "$dir/vorn.time") s vorn"
    prev=$dir
  done
  echo
  echo "Wall times: $summary"
  echo "Per gap and round: $run/gaps.tsv, $run/round<k>/gaps.tsv"
fi
