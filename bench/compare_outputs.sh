#!/usr/bin/env bash
# Runs darv then vorn of one build on the E. coli bench data and on a set of
# end-to-end scenarios, at one and at eight threads, and keeps every output;
# or compares two such output directories.
#
#   bench/compare_outputs.sh run BUILD_DIR OUT_DIR [threads...]   (default: 1 8)
#   bench/compare_outputs.sh compare OUT_DIR_A OUT_DIR_B
#   bench/compare_outputs.sh both BUILD_DIR_A BUILD_DIR_B [OUT_ROOT]
#       (runs both builds into OUT_ROOT/a and OUT_ROOT/b, then compares)
#
# Cases: ecoli (the scaffolds with 100 gaps of fill_ecoli.sh and the ART
# reads, plain FASTQ), ecoli_gz (the same reads gzip-compressed; at the
# highest thread count only) and the scenarios of compare_outputs.py (paired
# and single, FASTQ and FASTA, plain and gzip, interleaved pairs, a run of two
# libraries; small, middle, large, zero and negative gaps). Each run lands in
# OUT_DIR/<case>/t<threads>/: scaffolds.fa.contig, .contigPos, .gapsinfo,
# gapreads.fa, gapseq.fa (vorn's standard output), FilledScaf/, Log/, Snp/,
# darv.log, vorn.log (standard error, with the statistics table), status
# (both exit statuses) and the /usr/bin/time reports (not compared).
#
# compare: byte-identical at one thread; at more threads the records of the
# gap read file, of vorn's standard output and of the worker files are
# compared as sets. "time:" fields and "Used time" values are ignored.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

. bench/common.sh

usage() { sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

run_case() {  # name lib scaffolds threads out build [darv options...]
  local name=$1 lib=$2 scaf=$3 t=$4 out=$5 build=$6
  shift 6
  local d=$out/$name/t$t
  rm -rf "$d"
  mkdir -p "$d/vout"
  cp "$scaf" "$d/scaffolds.fa"
  cp "$lib" "$d/lib.cfg"
  local ds=0 vs=0
  (cd "$d" && /usr/bin/time -v -o darv.time "$build/bin/darv" -l lib.cfg -s scaffolds.fa -o gapreads.fa \
      -t "$t" "$@" 2> darv.log) || ds=$?
  (cd "$d" && /usr/bin/time -v -o vorn.time "$build/bin/vorn" -g gapreads.fa -c scaffolds.fa.contig -o vout \
      -t "$t" > gapseq.fa 2> vorn.log) || vs=$?
  echo "darv $ds vorn $vs" > "$d/status"
  # The outputs only; the copied inputs are not compared.
  rm -f "$d/scaffolds.fa" "$d/lib.cfg"
  mv "$d/vout"/* "$d/" && rmdir "$d/vout"
  printf '%-20s t%-3s darv %5ss %7.1f MB (status %s)   vorn %5ss %7.1f MB (status %s)\n' "$name" "$t" \
    "$(time_wall "$d/darv.time")" "$(time_peak_mb "$d/darv.time")" "$ds" \
    "$(time_wall "$d/vorn.time")" "$(time_peak_mb "$d/vorn.time")" "$vs"
}

do_run() {
  local build out
  build=$(cd "$1" && pwd)
  mkdir -p "$2"
  out=$(cd "$2" && pwd)
  shift 2
  local threads=("$@")
  [ ${#threads[@]} -gt 0 ] || threads=(1 8)
  [ -x "$build/bin/darv" ] && [ -x "$build/bin/vorn" ] || { echo "no darv/vorn in $build/bin"; exit 1; }

  bench_tools
  bench_genome
  [ -s "$cache/fill/scaffolds.fa" ] || bench_fill_scaffolds
  bench_reads
  bench_reads_gz
  local abs=$root/$cache
  printf '[LIB]\navg_ins=400\nq1=%s\nq2=%s\n' "$abs/reads1.fq" "$abs/reads2.fq" > "$out/ecoli.cfg"
  printf '[LIB]\navg_ins=400\nq1=%s\nq2=%s\n' "$abs/reads1.fq.gz" "$abs/reads2.fq.gz" > "$out/ecoli_gz.cfg"
  local scen=$abs/compare
  local names
  names=$(python3 bench/compare_outputs.py prepare "$scen")

  local t last=${threads[${#threads[@]}-1]}
  for t in "${threads[@]}"; do
    run_case ecoli "$out/ecoli.cfg" "$abs/fill/scaffolds.fa" "$t" "$out" "$build" -m 12000000
    [ "$t" != "$last" ] || run_case ecoli_gz "$out/ecoli_gz.cfg" "$abs/fill/scaffolds.fa" "$t" "$out" "$build" -m 12000000
    local n
    for n in $names; do
      run_case "$n" "$scen/$n/lib.cfg" "$scen/$n/scaffolds.fa" "$t" "$out" "$build"
    done
  done
  rm -f "$out/ecoli.cfg" "$out/ecoli_gz.cfg"
}

case "${1:-}" in
  run)
    [ $# -ge 3 ] || usage
    shift
    do_run "$@"
    ;;
  compare)
    [ $# -eq 3 ] || usage
    python3 bench/compare_outputs.py compare "$2" "$3"
    ;;
  both)
    [ $# -ge 3 ] || usage
    top=${4:-$cache/compare_runs}
    do_run "$2" "$top/a"
    do_run "$3" "$top/b"
    python3 bench/compare_outputs.py compare "$top/a" "$top/b"
    ;;
  *) usage ;;
esac
