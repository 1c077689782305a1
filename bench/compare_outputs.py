#!/usr/bin/env python3
"""Helper of compare_outputs.sh: prepares the end-to-end scenarios and compares
two output directories.

    compare_outputs.py prepare CACHE_DIR
        writes one directory per scenario under CACHE_DIR (scaffolds.fa, the
        read files and lib.cfg naming them by absolute path) unless it is
        there already; prints the scenario names.
    compare_outputs.py compare DIR_A DIR_B
        compares every case and thread count of two output directories of
        compare_outputs.sh. Runs at one thread must be byte-identical; at more
        threads the gap read file, vorn's records, the filled scaffolds, logs
        and vote files are compared as sets of records (the order between
        workers may vary). "time:" fields and "Used time" values are ignored.
        Exits with 1 on any difference.
"""

import gzip
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

# Small, middle, large, zero and negative gaps; N runs longer and shorter than
# the truth; a scaffold without gaps and a read-less single-N gap come with the
# default layout that --length extends.
EXPLICIT_LAYOUT = [
    {"contigs": [1200, 900, 1500, 800, 1100], "gaps": [[50, 50], [600, 600], [1600, 1600], [0, 10]]},
    {"contigs": [1000, 1300, 900, 1400], "gaps": [[-30, 10], [80, 120], [2000, 2000]]},
    {"contigs": [1500, 150, 1200, 900], "gaps": [[60, 60], [300, 300], [20, 20]]},
]

# name: options of scenario.generate, plus "interleave" (pairs in one file)
# and "extra_single" (a second, single-end library in the same run).
SCENARIOS = {
    "pe_fq": dict(seed=11, length=300000, coverage=30, error=0.005),
    "pe_fq_gz": dict(seed=12, layout={"scaffolds": EXPLICIT_LAYOUT}, coverage=40, error=0.003, gzip=True),
    "pe_fa": dict(seed=13, length=200000, coverage=25, format="fasta", shuffle=True),
    "se_fq_gz": dict(seed=14, length=200000, coverage=30, paired=False, gzip=True, both_strands=True),
    "se_fa": dict(seed=15, layout={"scaffolds": EXPLICIT_LAYOUT}, coverage=30, paired=False, format="fasta"),
    "pe_interleaved_gz": dict(seed=16, length=150000, coverage=30, gzip=True, error=0.002, interleave=True,
                              extra_single=True),
}

TIME_FIELD = re.compile(r"(Used time: |used time: |using time: |\ttime: )[-+0-9.e]+")


def prepare(cache):
    import scenario
    os.makedirs(cache, exist_ok=True)
    for name, setup in SCENARIOS.items():
        d = os.path.join(cache, name)
        if os.path.exists(os.path.join(d, "lib.cfg")):
            print(name)
            continue
        setup = dict(setup)
        interleave = setup.pop("interleave", False)
        extra_single = setup.pop("extra_single", False)
        layout = setup.pop("layout", None)
        tmp = d + ".tmp"
        shutil.rmtree(tmp, ignore_errors=True)
        info = scenario.generate(tmp, layout=layout, **setup)
        paired = setup.get("paired", True)
        ext = ".fa" if setup.get("format") == "fasta" else ".fq"
        gz = ".gz" if setup.get("gzip") else ""
        key = "f" if ext == ".fa" else "q"
        path = lambda f: os.path.join(os.path.abspath(d), f)  # noqa: E731
        lib = "[LIB]\n"
        if paired and interleave:
            interleave_pairs(os.path.join(tmp, f"reads_1{ext}{gz}"), os.path.join(tmp, f"reads_2{ext}{gz}"),
                             os.path.join(tmp, f"pairs{ext}{gz}"), 2 if ext == ".fa" else 4)
            lib += f"avg_ins={setup.get('insert', 400)}\np={path(f'pairs{ext}{gz}')}\n"
        elif paired:
            lib += (f"avg_ins={setup.get('insert', 400)}\n{key}1={path(f'reads_1{ext}{gz}')}\n"
                    f"{key}2={path(f'reads_2{ext}{gz}')}\n")
        else:
            lib += f"{key}={path(f'reads{ext}{gz}')}\n"
        if extra_single:
            # The second reads of the pairs again, as a single-end library.
            lib += f"[LIB]\n{key}={path(f'reads_2{ext}{gz}')}\n"
        with open(os.path.join(tmp, "lib.cfg"), "w") as fh:
            fh.write(lib)
        shutil.rmtree(d, ignore_errors=True)
        os.rename(tmp, d)
        del info
        print(name)


def interleave_pairs(a, b, out, lines_per_record):
    opener = gzip.open if a.endswith(".gz") else open
    with opener(a, "rt") as fa, opener(b, "rt") as fb, opener(out, "wt") as fo:
        la, lb = fa.read().split("\n"), fb.read().split("\n")
        n = (len(la) - 1) // lines_per_record
        for i in range(n):
            s = i * lines_per_record
            fo.write("\n".join(la[s:s + lines_per_record]) + "\n")
            fo.write("\n".join(lb[s:s + lines_per_record]) + "\n")


# ---- comparison ----

def read_bytes(path):
    with open(path, "rb") as fh:
        data = fh.read()
    return TIME_FIELD.sub(lambda m: m.group(1) + "*", data.decode("latin-1")).encode("latin-1")


def two_line_records(text):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return sorted(zip(lines[0::2], lines[1::2])), len(lines) % 2


def fasta_records(text):
    """Records of a FASTA-like text: a header line and every line up to the next header."""
    out, cur = [], None
    for line in text.rstrip("\n").split("\n"):
        if line.startswith(">"):
            if cur is not None:
                out.append("\n".join(cur))
            cur = [line]
        elif cur is not None:
            cur.append(line)
        elif line:
            out.append(line)
    if cur is not None:
        out.append("\n".join(cur))
    return sorted(out)


WORKER_LINE = re.compile(r"^(Start to fill the gaps by thread \d+|Thread \d+ exits\.)$")


def blocks(text, start):
    """Blocks of lines, each beginning at a line matching start; the lines
    naming the worker are left out."""
    out, cur = [], []
    for line in text.rstrip("\n").split("\n"):
        if WORKER_LINE.match(line):
            continue
        if start.match(line) and cur:
            out.append("\n".join(cur))
            cur = []
        cur.append(line)
    if cur:
        out.append("\n".join(cur))
    return sorted(b for b in out if b)


LOG_BLOCK = re.compile(r"^Treat with scaffold ")
SNP_BLOCK = re.compile(r"^gap-?\d+\tlength is: ")


def worker_text(paths):
    return "".join(read_bytes(p).decode("latin-1") for p in sorted(paths))


def compare_run(a, b, threads, problems, notes):
    """One case at one thread count."""
    files_a = {os.path.relpath(os.path.join(r, f), a) for r, _, fs in os.walk(a) for f in fs}
    files_b = {os.path.relpath(os.path.join(r, f), b) for r, _, fs in os.walk(b) for f in fs}
    for f in sorted(files_a ^ files_b):
        problems.append(f"{f}: only in {'A' if f in files_a else 'B'}")
    common = sorted(files_a & files_b)
    skip = {"darv.time", "vorn.time"}
    worker = {}
    for f in common:
        if f in skip:
            continue
        top = f.split(os.sep)[0]
        if threads > 1 and top in ("FilledScaf", "Log", "Snp"):
            worker.setdefault(top, []).append(f)
            continue
        ta, tb = read_bytes(os.path.join(a, f)), read_bytes(os.path.join(b, f))
        if ta == tb:
            continue
        if threads == 1:
            problems.append(f"{f}: differs")
            continue
        # Several workers: compare as sets of records.
        sa, sb = ta.decode("latin-1"), tb.decode("latin-1")
        if f in ("gapreads.fa", "gapseq.fa"):
            same = two_line_records(sa) == two_line_records(sb)
        else:
            same = sorted(sa.split("\n")) == sorted(sb.split("\n"))
        if same:
            notes.append(f"{f}: same records in another order")
        else:
            problems.append(f"{f}: differs (as a set of records too)")
    for top, fs in sorted(worker.items()):
        ta = worker_text(os.path.join(a, f) for f in fs)
        tb = worker_text(os.path.join(b, f) for f in fs)
        if top == "FilledScaf":
            same = fasta_records(ta) == fasta_records(tb)
        else:
            same = blocks(ta, LOG_BLOCK if top == "Log" else SNP_BLOCK) == \
                blocks(tb, LOG_BLOCK if top == "Log" else SNP_BLOCK)
        if not same:
            problems.append(f"{top}/: the workers' records differ")


def compare(dir_a, dir_b):
    problems_all = 0
    runs_a = sorted(os.path.relpath(r, dir_a) for r, ds, _ in os.walk(dir_a) if re.fullmatch(r"t\d+", os.path.basename(r)))
    runs_b = sorted(os.path.relpath(r, dir_b) for r, ds, _ in os.walk(dir_b) if re.fullmatch(r"t\d+", os.path.basename(r)))
    if not runs_a:
        print(f"no runs in {dir_a}")
        return 1
    for r in sorted(set(runs_a) ^ set(runs_b)):
        print(f"DIFF {r}: run only in {'A' if r in runs_a else 'B'}")
        problems_all += 1
    for r in sorted(set(runs_a) & set(runs_b)):
        threads = int(os.path.basename(r)[1:])
        problems, notes = [], []
        compare_run(os.path.join(dir_a, r), os.path.join(dir_b, r), threads, problems, notes)
        verdict = "same" if not problems else "DIFF"
        kind = "byte-identical" if threads == 1 else "same sets"
        print(f"{verdict:4} {r} ({kind})" + "".join(f"\n     {p}" for p in problems)
              + "".join(f"\n     note: {n}" for n in notes))
        problems_all += len(problems)
    print("no output difference" if problems_all == 0 else f"{problems_all} difference(s)")
    return 1 if problems_all else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "prepare":
        prepare(argv[2])
        return 0
    if len(argv) == 4 and argv[1] == "compare":
        return compare(argv[2], argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
