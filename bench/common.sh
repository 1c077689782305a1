# Steps shared by the E. coli benchmarks; sourced from the repository root.
# The genome, the simulated reads and their library file stay in bench/.cache.

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
need() { command -v "$1" >/dev/null 2>&1 || { echo "installing $2"; $sudo apt-get install -y -qq "$2" >/dev/null; }; }

cache=bench/.cache
genome=$cache/MG1655.fa

# art_illumina for the reads, GNU time for wall time and peak memory.
bench_tools() {
  need art_illumina art-nextgen-simulation-tools
  [ -x /usr/bin/time ] || { echo "installing time"; $sudo apt-get install -y -qq time >/dev/null; }
}

# Release build of the given targets in build-release (shared with the demo).
bench_build() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-release -j"$(nproc)" --target "$@" >/dev/null
}

# E. coli K-12 MG1655 (4.64 Mb) from Debian's ragout-examples package.
bench_genome() {
  mkdir -p "$cache"
  if [ ! -s "$genome" ]; then
    (cd "$cache" && apt-get download ragout-examples >/dev/null 2>&1 && dpkg -x ragout-examples_*.deb pkg)
    zcat "$cache"/pkg/usr/share/doc/ragout/examples/E.Coli/references/MG1655-K12.fasta.gz > "$genome"
  fi
}

# 50x paired 100-base HiSeq 2500 reads, insert 400 +- 20, fixed seed, and the
# library file that names them (relative to the repository root).
bench_reads() {
  if [ ! -s "$cache/reads1.fq" ]; then
    art_illumina -ss HS25 -i "$genome" -p -l 100 -f 50 -m 400 -s 20 -rs 7 -na -q -o "$cache/reads" >/dev/null
  fi
  write_if_changed "$cache/lib.cfg" "$(printf '[LIB]\navg_ins=400\nq1=%s\nq2=%s' "$cache/reads1.fq" "$cache/reads2.fq")"
}

# Writes text and a line end to a file unless it holds them already, so that a
# run reading the file meanwhile never finds it cut short.
write_if_changed() {
  [ "$(cat "$1" 2>/dev/null)" = "$2" ] && [ -s "$1" ] && return 0
  printf '%s\n' "$2" > "$1.part.$$" && mv "$1.part.$$" "$1"
}

# Scaffolds: 10 pieces of the genome, 10 gaps each, at least 3000 bases apart
# and from the piece ends. Gap sizes: 35 small (20 to 100), 45 middle (101 to
# 1499), 20 large (1500 and 1600); each gap's N run is as long as the true gap.
# truth.tsv numbers the gaps as darv does: from 0, in file order.
bench_fill_scaffolds() {
  local fill=$cache/fill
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
}

# gzip copies of the reads and a library file naming them (lib_gz.cfg).
bench_reads_gz() {
  local r
  for r in reads1 reads2; do
    if [ ! -s "$cache/$r.fq.gz" ]; then
      gzip -6 -c "$cache/$r.fq" > "$cache/$r.fq.gz.part" && mv "$cache/$r.fq.gz.part" "$cache/$r.fq.gz"
    fi
  done
  write_if_changed "$cache/lib_gz.cfg" "$(printf '[LIB]\navg_ins=400\nq1=%s\nq2=%s' "$cache/reads1.fq.gz" "$cache/reads2.fq.gz")"
}

# Figures from a `/usr/bin/time -v` report: wall seconds, CPU seconds, peak MB.
time_wall() {
  grep 'Elapsed (wall clock)' "$1" | awk '{print $NF}' | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }'
}
time_cpu() {
  awk '/User time|System time/ { s += $NF } END { print s }' "$1"
}
time_peak_mb() {
  awk '/Maximum resident/ { print $NF / 1024 }' "$1"
}
