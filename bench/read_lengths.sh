#!/usr/bin/env bash
# vorn's time against the read length.
#   bench/read_lengths.sh [--repetitive] [threads]      (default: 1 thread)
# For read lengths 100, 150, 250 and 300 the scenario generator writes the
# same layout (a random genome of 8 scaffolds, each with gaps of 30, 80, 150,
# 300, 600 and 1000 bases, N runs as long as the truth) with 30x pairs
# (insert 2 x read length + 200, 0.5 % substitutions) and the gap read file a
# perfect recruitment gives; vorn fills it with `-r` set to the read length.
# Prints wall time, CPU time and peak memory of vorn, the reads in the gap read
# file and the gaps filled exactly.
# --repetitive adds the slow case: the generator's default scenario (8 gaps)
# with 100-base reads, then every read of its gap read file repeated 20 times
# into a 2000-base read (vorn -r 2000), next to the same scenario as it is.
# Scenarios and outputs stay in bench/.cache/read_lengths/.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitive=0
if [ "${1:-}" = "--repetitive" ]; then
  repetitive=1
  shift
fi
threads=${1:-1}

. bench/common.sh
[ -x /usr/bin/time ] || { echo "installing time"; $sudo apt-get install -y -qq time >/dev/null; }
bench_build vorn

work=$cache/read_lengths
rm -rf "$work"
mkdir -p "$work"

# Runs vorn on a scenario directory: run NAME GAPREADS CONTIGS TRUTH READLEN
run() {
  local name=$1 gapreads=$2 contigs=$3 truth=$4 rlen=$5 out=$work/$1.out
  mkdir -p "$out"
  if ! /usr/bin/time -v -o "$work/$name.time" ./build-release/bin/vorn -g "$gapreads" -c "$contigs" -o "$out" \
      -t "$threads" -r "$rlen" > "$out/gapseq.fa" 2> "$out/vorn.log"; then
    echo "vorn failed on $name:"
    tail -5 "$out/vorn.log"
    exit 1
  fi
  local reads gaps exact
  reads=$(grep -c '^>' "$gapreads")
  read -r gaps exact < <(python3 - "$truth" "$out/gapseq.fa" <<'PY'
import sys
truth = {}
with open(sys.argv[1]) as fh:
    cols = fh.readline().lstrip("#").rstrip("\n").split("\t")
    for line in fh:
        row = dict(zip(cols, line.rstrip("\n").split("\t")))
        truth[int(row["gap"])] = (row["true_seq"].upper(), int(row["true_length"]))
lines = open(sys.argv[2]).read().split("\n")
fills = {int(h.split("\t")[0][4:]): f.upper() for h, f in zip(lines[0::2], lines[1::2]) if h}
# Gaps of zero or negative size are exact when the contigs are joined directly.
exact = sum(1 for g, (seq, t) in truth.items() if fills.get(g) == (seq if t > 0 else ""))
print(len(truth), exact)
PY
)
  printf '%-22s %6s %7s %10s %8s %8s %6s %6s\n' "$name" "$rlen" "$reads" "$(time_wall "$work/$name.time")" \
    "$(printf '%.2f' "$(time_cpu "$work/$name.time")")" "$(printf '%.1f' "$(time_peak_mb "$work/$name.time")")" "$gaps" "$exact"
}

echo "vorn, $threads thread(s); scenarios of tests/e2e/scenario.py, gap reads as a perfect recruitment places them"
printf '%-22s %6s %7s %10s %8s %8s %6s %6s\n' case read_len reads wall_s cpu_s peak_MB gaps exact
layout=$(python3 -c '
import json, random
rng = random.Random(5)
print(json.dumps({"scaffolds": [{"contigs": [rng.randint(2000, 4000) for _ in range(7)],
                                 "gaps": [[g, g] for g in (30, 80, 150, 300, 600, 1000)]}
                                for _ in range(8)]}))')
for rlen in 100 150 250 300; do
  s=$work/reads$rlen
  python3 tests/e2e/scenario.py "$s" --layout "$layout" --seed 5 --read-len "$rlen" --coverage 30 \
    --insert $((2 * rlen + 200)) --error 0.005 > /dev/null
  run "reads$rlen" "$s/gapreads.fa" "$s/contigs.fa" "$s/truth.tsv" "$rlen"
done

if [ "$repetitive" = 1 ]; then
  s=$work/default100
  python3 tests/e2e/scenario.py "$s" --seed 3 > /dev/null
  run default100 "$s/gapreads.fa" "$s/contigs.fa" "$s/truth.tsv" 100
  awk 'NR % 2 == 1 { print; next } { s = ""; for (i = 0; i < 20; i++) s = s $0; print s }' \
    "$s/gapreads.fa" > "$s/gapreads_x20.fa"
  run repeated20x100 "$s/gapreads_x20.fa" "$s/contigs.fa" "$s/truth.tsv" 2000
fi
echo
echo "Scenarios and vorn's outputs: $work"
