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
  printf '[LIB]\navg_ins=400\nq1=%s\nq2=%s\n' "$cache/reads1.fq" "$cache/reads2.fq" > "$cache/lib.cfg"
}

# Figures from a `/usr/bin/time -v` report: wall seconds, CPU seconds, peak MB.
time_wall() {
  grep 'Elapsed (wall clock)' "$1" | awk '{print $NF}' | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }'
}
time_cpu() {
  echo "$(grep 'User time' "$1" | awk '{print $NF}') + $(grep 'System time' "$1" | awk '{print $NF}')" | bc
}
time_peak_mb() {
  echo "$(grep 'Maximum resident' "$1" | awk '{print $NF}') / 1024" | bc -l
}
