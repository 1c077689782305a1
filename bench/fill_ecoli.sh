#!/usr/bin/env bash
# darv then vorn on a bacterial genome: E. coli K-12 MG1655 (from Debian's
# ragout-examples) cut into 10 scaffolds with 100 gaps of known truth, 50x
# paired 100-base reads simulated by art_illumina. Prints wall time and peak
# memory of both programs, then per gap class (small, middle, large) how many
# gaps vorn filled exactly, partly, not at all or wrongly.
#   [ROUNDS=N] [OUT=dir] bench/fill_ecoli.sh [threads]      (default: 4 threads)
# ROUNDS=N (default 1) runs darv then vorn N times, each round on the filled
# scaffolds of the round before, made by the README's recipe for another run
# (fill bases next to the N runs left back to N, the rest upper-cased), and
# prints after each round how the true gaps stand in the filled scaffolds
# (classes: up to 500 bases, 501 to 1000, above 1000), then one line per round.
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
# The scaffolds of the next round are made by the README's recipe itself: its
# lines from `cat "$prev"/FilledScaf/...` to `> "$next/scaffolds.fa"` are read
# from README.md and run as they stand, so the figures are those of the recipe.
recipe=$(sed -n '/^cat "\$prev"\/FilledScaf\/seq\.thread\*/,/> "\$next\/scaffolds\.fa"$/p' README.md)
if [ "$rounds" -gt 1 ] && [ -z "$recipe" ]; then
  echo "README.md holds no rerun recipe from 'cat \"\$prev\"/FilledScaf/seq.thread*' to '> \"\$next/scaffolds.fa\"'" >&2
  exit 1
fi
next_scaffolds() {
  local prev=$1 next=$2
  eval "$recipe"
}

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
# The filled scaffolds of a round as one FASTA file, as they are: worker files
# joined in scaffold order, headers cut to ">scaffold<id>", upper-cased. The
# true gaps are judged in these.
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

# One line of the per-round table: times, reads placed, gaps with reads, exact
# gaps per class and all verdicts, from the round's logs and gaps.tsv.
round_row() {
  local k=$1 dir=$2 placed gaps
  placed=$(sed -n 's/^Find reads in gaps done! There are \([0-9]*\) reads found.*/\1/p' "$dir/darv.log" | head -1)
  gaps=$(grep -A1 '^totalGapNum' "$dir/vorn.log" | awk 'NR == 2 { print $1 }')
  awk -F'\t' -v k="$k" -v dw="$(time_wall "$dir/darv.time")" -v dc="$(time_cpu "$dir/darv.time")" \
    -v vw="$(time_wall "$dir/vorn.time")" -v placed="${placed:-?}" -v gaps="${gaps:-?}" '
    NR > 1 { n[$7]++; if ($7 == "exact") x[$5]++ }
    END {
      printf "%-5s %8s %8.1f %8s %8s %5s %6d %8d %5d %5d %6d %8d %7d\n", k, dw, dc, vw, placed, gaps,
        x["<=500"], x["501-1000"], x[">1000"], n["exact"], n["partly"], n["unfilled"], n["wrongly"]
    }' "$dir/gaps.tsv"
}

if [ "$rounds" -gt 1 ]; then
  join_filled "$run" > "$run/filled.fa"
  echo
  echo "Round 1: the true gaps in the filled scaffolds"
  python3 bench/classify_scaffolds.py "$fill/truth.tsv" "$fill/scaffolds.fa" "$run/filled.fa" "$run/gaps.tsv"
  table=$(round_row 1 "$run")
  prev=$run
  for ((k = 2; k <= rounds; k++)); do
    dir=$run/round$k
    mkdir -p "$dir"
    next_scaffolds "$prev" "$dir"
    fill_round "$dir"
    join_filled "$dir" > "$dir/filled.fa"
    echo
    echo "Round $k: darv then vorn on the filled scaffolds of round $((k - 1)) ($dir)"
    report_times "$dir"
    echo
    echo "Round $k: the true gaps in the filled scaffolds"
    python3 bench/classify_scaffolds.py "$fill/truth.tsv" "$fill/scaffolds.fa" "$dir/filled.fa" "$dir/gaps.tsv"
    table=$table$'\n'$(round_row "$k" "$dir")
    prev=$dir
  done
  echo
  echo "Per round (exact: gaps filled with the true text, by class and in all):"
  printf '%-5s %8s %8s %8s %8s %5s %6s %8s %5s %5s %6s %8s %7s\n' round darv_s darv_cpu vorn_s placed gaps \
    '<=500' 501-1000 '>1000' exact partly unfilled wrongly
  printf '%s\n' "$table"
  echo
  echo "Per gap and round: $run/gaps.tsv, $run/round<k>/gaps.tsv"
fi
