#!/usr/bin/env bash
# darv on a bacterial genome: E. coli K-12 MG1655 (from Debian's
# ragout-examples), cut into scaffolds with 200 gaps, with 50x paired 100-base
# reads simulated by art_illumina (Debian's art-nextgen-simulation-tools).
# Reports wall time, CPU time and peak memory at 1, 2 and 4 threads.
#   bench/darv_ecoli.sh [threads...]      (default: 1 2 4)
# Downloads and simulated data are kept in bench/.cache.
set -euo pipefail
cd "$(dirname "$0")/.."
threads=("$@")
[ ${#threads[@]} -gt 0 ] || threads=(1 2 4)

. bench/common.sh
bench_tools
bench_build darv
bench_genome

# Scaffolds: 10 pieces of the genome, 200 gaps in all (sizes 10 to 2000,
# every gap's N run as long as the true gap).
if [ ! -s "$cache/scaffolds.fa" ]; then
  python3 - "$genome" "$cache/scaffolds.fa" <<'PY'
import random, sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">")).upper()
rng = random.Random(17)
pieces, gaps_per = 10, 20
step = len(seq) // pieces
with open(sys.argv[2], "w") as out:
    for p in range(pieces):
        s = list(seq[p * step:(p + 1) * step])
        starts = sorted(rng.sample(range(1000, len(s) - 3000), gaps_per))
        for st in starts:
            n = rng.choice([10, 50, 80, 300, 800, 2000])
            s[st:st + n] = "N" * n
        text = "".join(s)
        out.write(f">scaffold{p + 1}\n")
        out.writelines(text[i:i + 100] + "\n" for i in range(0, len(text), 100))
PY
fi
bench_reads

printf '%-8s %10s %10s %12s %s\n' threads wall_s cpu_s peak_MB placed_line
for t in "${threads[@]}"; do
  work=$(mktemp -d)
  cp "$cache/scaffolds.fa" "$work/"
  /usr/bin/time -v ./build-release/bin/darv -l "$cache/lib.cfg" -s "$work/scaffolds.fa" -o "$work/gapreads.fa" \
      -t "$t" -m 12000000 2> "$work/err" >/dev/null
  placed=$(grep '^Find reads in gaps done' "$work/err" | head -1 || true)
  printf '%-8s %10s %10.2f %12.1f %s\n' "$t" "$(time_wall "$work/err")" "$(time_cpu "$work/err")" "$(time_peak_mb "$work/err")" "$placed"
  rm -rf "$work"
done
