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

# Scaffolds: 10 pieces of the genome, 10 gaps each, at least 3000 bases apart
# and from the piece ends. Gap sizes: 35 small (20 to 100), 45 middle (101 to
# 1499), 20 large (1500 and 1600); each gap's N run is as long as the true gap.
# truth.tsv numbers the gaps as darv does: from 0, in file order.
fill=$cache/fill
mkdir -p "$fill"
python3 - "$genome" "$fill/scaffolds.fa" "$fill/truth.tsv" <<'PY'
import random, sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">")).upper()
rng = random.Random(16)
sizes = ([20, 100] + [rng.randint(20, 100) for _ in range(33)]
         + [101, 1499] + [rng.randint(101, 1499) for _ in range(43)]
         + [1500] * 10 + [1600] * 10)
rng.shuffle(sizes)
pieces, gaps_per, margin = 10, 10, 3000
step = len(seq) // pieces
with open(sys.argv[2], "w") as out, open(sys.argv[3], "w") as truth:
    truth.write("gap\tscaffold\tindex\tstart\tlength\tsequence\n")
    number = 0
    for p in range(pieces):
        s = list(seq[p * step:(p + 1) * step])
        slot = len(s) // gaps_per
        for g in range(gaps_per):
            n = sizes[p * gaps_per + g]
            st = rng.randint(g * slot + margin, (g + 1) * slot - margin - n)
            truth.write(f"{number}\t{p + 1}\t{g}\t{st}\t{n}\t{''.join(s[st:st + n])}\n")
            s[st:st + n] = "N" * n
            number += 1
        text = "".join(s)
        out.write(f">scaffold{p + 1}\n")
        out.writelines(text[i:i + 100] + "\n" for i in range(0, len(text), 100))
PY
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
