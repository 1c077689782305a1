#!/usr/bin/env bash
# Wall time and peak memory of darv and vorn on the E. coli data of
# fill_ecoli.sh (10 scaffolds, 100 gaps, 50x ART pairs) at several thread
# counts, with darv's reads phase timed on its own, for plain and gzip FASTQ.
#   bench/scaling_ecoli.sh [-b BUILD_DIR] [threads...]     (default: 1 2 4 8)
# Without -b the Release build in build-release is made and used. Prints the
# single-thread decompression time of each gzip read file first (the bound of
# darv's reads phase on gzip input), then one line per thread count.
set -euo pipefail
cd "$(dirname "$0")/.."
build=""
if [ "${1:-}" = "-b" ]; then
  build=$2
  shift 2
fi
threads=("$@")
[ ${#threads[@]} -gt 0 ] || threads=(1 2 4 8)

. bench/common.sh
bench_tools
if [ -z "$build" ]; then
  bench_build darv vorn
  build=build-release
fi
build=$(cd "$build" && pwd)
bench_genome
[ -s "$cache/fill/scaffolds.fa" ] || bench_fill_scaffolds
bench_reads
bench_reads_gz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
abs=$PWD/$cache
printf '[LIB]\navg_ins=400\nq1=%s\nq2=%s\n' "$abs/reads1.fq" "$abs/reads2.fq" > "$work/plain.cfg"
printf '[LIB]\navg_ins=400\nq1=%s\nq2=%s\n' "$abs/reads1.fq.gz" "$abs/reads2.fq.gz" > "$work/gz.cfg"

for r in reads1 reads2; do
  /usr/bin/time -f "%e" -o "$work/dec" gzip -dc "$cache/$r.fq.gz" > /dev/null
  echo "gzip -dc $r.fq.gz (one thread): $(cat "$work/dec") s"
done
echo "build: $build"

# Seconds from darv's line opening the read files to its line closing them.
reads_phase() {
  awk '/processing (pair-end|single) read files in/ && !s { s = $1 } /Find reads in gaps done/ { e = $1 } END { printf "%.2f", e - s }' "$1"
}

printf '%-7s | %8s %8s %8s | %8s %8s %8s | %8s %8s\n' threads darv_rd darv_all darv_MB gz_rd gz_all gz_MB vorn_all vorn_MB
for t in "${threads[@]}"; do
  row=$(printf '%-7s |' "$t")
  for kind in plain gz; do
    d=$work/$kind.$t
    mkdir -p "$d"
    cp "$cache/fill/scaffolds.fa" "$d/"
    (cd "$d" && python3 "$OLDPWD/bench/phase_times.py" darv.stamped /usr/bin/time -v -o darv.time \
        "$build/bin/darv" -l "$work/$kind.cfg" -s scaffolds.fa -o gapreads.fa -t "$t" -m 12000000)
    row+=$(printf ' %8s %8s %8.1f |' "$(reads_phase "$d/darv.stamped")" "$(time_wall "$d/darv.time")" \
      "$(time_peak_mb "$d/darv.time")")
  done
  d=$work/plain.$t
  mkdir "$d/vout"
  (cd "$d" && /usr/bin/time -v -o vorn.time "$build/bin/vorn" -g gapreads.fa -c scaffolds.fa.contig -o vout \
      -t "$t" > gapseq.fa 2> vorn.log)
  row+=$(printf ' %8s %8.1f' "$(time_wall "$d/vorn.time")" "$(time_peak_mb "$d/vorn.time")")
  echo "$row"
done
echo "darv_rd: reads phase (s), darv_all: whole run (s), _MB: peak memory; gz_: the same on gzip FASTQ"
