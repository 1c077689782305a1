"""Mutation fuzz of the bundled example inputs for vorn, darv and tolme.

Each run mutates one input file of a small, sound job (a flipped, inserted,
deleted or duplicated byte or line, a cut, a number made huge or negative,
a gzip stream damaged) and runs the program, best under the sanitizer build.
A run passes when it

  - ends by itself (no hang) and not by a signal, without a sanitizer report;
  - ends with status 0 and every accepted record in its output, or ends
    non-zero with a message on standard error.

Not part of ctest (the name does not begin with test_); run it by hand:

  python3 tests/e2e/fuzz_inputs.py --bin build-asan/bin --runs 300 [--seed 1] [--program vorn]

The exit status is the number of failing runs (capped at 100); each failure
is reported with the mutated input kept in the work directory.
"""

import argparse
import gzip
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import EXAMPLES, ROOT, TOLME_DATA  # noqa: E402

SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|ThreadSanitizer")
SPECIAL = [b"\n", b"\t", b">", b"@", b"+", b"-", b"_", b"0", b"9", b"N", b"n", b" ", b"\r", b"\x00", b"\xff",
           b"[LIB]", b"=", b"2147483648", b"-1", b"99999999999999999999"]


def mutate(data, rng):
    """One random mutation of the bytes."""
    if not data:
        return rng.choice(SPECIAL)
    kind = rng.randrange(9)
    i = rng.randrange(len(data))
    if kind == 0:  # flip a byte
        return data[:i] + bytes([data[i] ^ (1 << rng.randrange(8))]) + data[i + 1:]
    if kind == 1:  # insert a special token
        return data[:i] + rng.choice(SPECIAL) + data[i:]
    if kind == 2:  # delete a run of bytes
        return data[:i] + data[i + rng.randrange(1, 64):]
    if kind == 3:  # cut the file
        return data[:i]
    lines = data.split(b"\n")
    j = rng.randrange(len(lines))
    if kind == 4:  # duplicate a line
        lines.insert(j, lines[j])
    elif kind == 5:  # drop a line
        del lines[j]
    elif kind == 6:  # swap two lines
        k = rng.randrange(len(lines))
        lines[j], lines[k] = lines[k], lines[j]
    elif kind == 7:  # a number made huge, negative or text
        nums = list(re.finditer(rb"\d+", lines[j]))
        if nums:
            m = rng.choice(nums)
            new = rng.choice([b"2147483648", b"-7", b"0", b"12x", b"abc", b"4294967296", b""])
            lines[j] = lines[j][:m.start()] + new + lines[j][m.end():]
    else:  # lower-case a line
        lines[j] = lines[j].lower()
    return b"\n".join(lines)


def mutate_file(path, rng):
    with open(path, "rb") as fh:
        data = fh.read()
    if path.endswith(".gz") and rng.random() < 0.6:
        # mutate the text inside, or damage the stream itself
        text = gzip.decompress(data)
        for _ in range(rng.randrange(1, 4)):
            text = mutate(text, rng)
        data = gzip.compress(text)
    else:
        for _ in range(rng.randrange(1, 4)):
            data = mutate(data, rng)
    with open(path, "wb") as fh:
        fh.write(data)


def run(cmd, cwd, timeout):
    try:
        p = subprocess.run(cmd, cwd=cwd, capture_output=True, timeout=timeout,
                           env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"))
    except subprocess.TimeoutExpired:
        return None
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


STATUSES = {}


def verdict(result, ok_statuses, check_output):
    """None when the run is sound, else what is wrong."""
    key = "timeout" if result is None else result[0]
    STATUSES[key] = STATUSES.get(key, 0) + 1
    if result is None:
        return "hang (timeout)"
    status, out, err = result
    if status < 0:
        return f"killed by signal {-status}"
    if SANITIZER.search(err):
        return "sanitizer report:\n" + err[-3000:]
    if status == 0:
        return check_output(out, err)
    if status not in ok_statuses:
        return f"unexpected status {status}"
    if not err.strip():
        return f"status {status} without a message"
    return None


# ---- vorn ----

def parse_gap_records(path):
    """The gap number of every record vorn would read, or None when the file
    would be refused (so a status 0 is then wrong)."""
    opener = gzip.open if path.endswith(".gz") else open
    try:
        with opener(path, "rb") as fh:
            text = fh.read().decode("latin-1")
    except Exception:  # a damaged stream: vorn must refuse it
        return None
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    records, lengths, i = [], {}, 0
    while i < len(lines):
        if lines[i].strip(" \t\r\f\v") == "":
            i += 1
            continue
        # '>' and six TAB-separated whole numbers; a CR before the line end is
        # part of the line end; one gap number has one gap length
        words = lines[i].removesuffix("\r").split("\t")
        if len(words) != 6 or not re.fullmatch(r">\d+", words[0]):
            return None
        for w in words[1:]:
            if not re.fullmatch(r"[+-]?\d+", w) or not -2**31 <= int(w) < 2**31:
                return None
        if int(words[0][1:]) >= 2**31 or i + 1 >= len(lines) + (0 if text.endswith("\n") else 1):
            return None
        if lengths.setdefault(int(words[0][1:]), int(words[1])) != int(words[1]):
            return None
        records.append(int(words[0][1:]))
        i += 2
    return records


def fuzz_vorn(bindir, work, rng, runs, timeout):
    failures = 0
    src_g = os.path.join(work, "src_g.fa")
    with gzip.open(os.path.join(EXAMPLES, "gapreads.fa.gz"), "rt") as fh:
        lines = fh.read().splitlines(keepends=True)
    with open(src_g, "w") as fh:
        fh.write("".join(lines[:600]))
    src_c = os.path.join(EXAMPLES, "contigs.fa")
    for n in range(runs):
        d = os.path.join(work, f"vorn{n}")
        os.mkdir(d)
        gz = rng.random() < 0.3
        g = os.path.join(d, "g.fa.gz" if gz else "g.fa")
        c = os.path.join(d, "c.fa")
        with open(src_g, "rb") as fh:
            data = fh.read()
        with open(g, "wb") as fh:
            fh.write(gzip.compress(data) if gz else data)
        shutil.copy(src_c, c)
        mutate_file(g if rng.random() < 0.6 else c, rng)
        os.mkdir(os.path.join(d, "out"))
        threads = str(rng.choice([1, 1, 3]))
        result = run([os.path.join(bindir, "vorn"), "-g", g, "-c", c, "-o", "out", "-t", threads], d, timeout)

        def check(out, err, g=g):
            records = parse_gap_records(g)
            if records is None:
                return "status 0 on a gap read file that does not parse"
            skipped = {int(m) for m in re.findall(r"Skip gap read record (\d+) ", err)}
            loaded = {gap for k, gap in enumerate(records, 1) if k not in skipped}
            written = {int(m) for m in re.findall(r"^>gap(\d+)\t", out, re.M)}
            if not written <= loaded:
                return f"records of gaps not loaded: {sorted(written - loaded)[:5]}"
            missing = loaded - written
            # a gap number whose first record was skipped owns no gap
            if missing and not all(re.search(rf"\(>{gap}\): ", err) for gap in missing):
                return f"accepted gaps without a record: {sorted(missing)[:5]}"
            return None

        why = verdict(result, {1, 2, 255}, check)
        if why:
            failures += 1
            print(f"vorn run {n} ({d}): {why}")
        else:
            shutil.rmtree(d)
    return failures


# ---- darv ----

def fuzz_darv(bindir, work, rng, runs, timeout):
    failures = 0
    scaf = os.path.join(EXAMPLES, "scaffolds.fa")
    reads = [os.path.join(EXAMPLES, f"reads_{i}.fq.gz") for i in (1, 2)]
    small = []
    for i, r in enumerate(reads):
        with gzip.open(r, "rb") as fh:
            text = b"".join(fh.readlines()[:4000])
        path = os.path.join(work, f"r{i + 1}.fq.gz")
        with open(path, "wb") as fh:
            fh.write(gzip.compress(text))
        small.append(path)
    for n in range(runs):
        d = os.path.join(work, f"darv{n}")
        os.mkdir(d)
        for i, r in enumerate(small):
            shutil.copy(r, os.path.join(d, f"r{i + 1}.fq.gz"))
        shutil.copy(scaf, os.path.join(d, "s.fa"))
        with open(os.path.join(d, "lib.cfg"), "w") as fh:
            fh.write("[LIB]\navg_ins=400\nq1=r1.fq.gz\nq2=r2.fq.gz\n")
        target = rng.choice(["lib.cfg", "s.fa", "s.fa", "r1.fq.gz", "r2.fq.gz"])
        mutate_file(os.path.join(d, target), rng)
        threads = str(rng.choice([1, 2]))
        result = run([os.path.join(bindir, "darv"), "-l", "lib.cfg", "-s", "s.fa", "-o", "g.fa", "-t", threads],
                     d, timeout)

        def check(out, err, d=d):
            m = re.search(r"There are (\d+) reads found", err)
            if m is None:
                return "status 0 without the read count"
            with open(os.path.join(d, "g.fa"), "rb") as fh:
                headers = sum(1 for line in fh if line.startswith(b">"))
            if headers != int(m.group(1)):
                return f"{headers} records written, {m.group(1)} reported"
            for name in ("s.fa.contig", "s.fa.contigPos", "s.fa.gapsinfo"):
                if not os.path.exists(os.path.join(d, name)):
                    return f"{name} missing"
            return None

        why = verdict(result, {1, 2, 3, 255}, check)
        if why:
            failures += 1
            print(f"darv run {n} ({d}, {target}): {why}")
        else:
            shutil.rmtree(d)
    return failures


# ---- tolme ----

def fuzz_tolme(bindir, work, rng, runs, timeout):
    failures = 0
    for n in range(runs):
        d = os.path.join(work, f"tolme{n}")
        os.mkdir(d)
        for name in ("genome.fa", "families.trs.gff", "motifs.gff"):
            shutil.copy(os.path.join(TOLME_DATA, name), d)
        os.mkdir(os.path.join(d, "out"))
        command = rng.choice([("-trs2fasta", "families.trs.gff"), ("-tanmotif2fasta", "motifs.gff")])
        target = rng.choice(["genome.fa", command[1]])
        mutate_file(os.path.join(d, target), rng)
        result = run([os.path.join(bindir, "tolme"), command[0], command[1], "-seq", "genome.fa", "-path", "out",
                      "-quiet"], d, timeout)

        def check(out, err, d=d):
            return None if os.path.isdir(os.path.join(d, "out")) else "output directory lost"

        why = verdict(result, {1}, check)
        if why:
            failures += 1
            print(f"tolme run {n} ({d}, {target}): {why}")
        else:
            shutil.rmtree(d)
    return failures


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build-asan", "bin"))
    ap.add_argument("--runs", type=int, default=300, help="runs per program")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--program", choices=["vorn", "darv", "tolme"], action="append")
    ap.add_argument("--work", help="work directory (kept); default: a temporary one, removed when all pass")
    args = ap.parse_args(argv)
    work = args.work or tempfile.mkdtemp(prefix="gapfill_fuzz_")
    os.makedirs(work, exist_ok=True)
    rng = random.Random(args.seed)
    total = 0
    for program in args.program or ["vorn", "darv", "tolme"]:
        fn = {"vorn": fuzz_vorn, "darv": fuzz_darv, "tolme": fuzz_tolme}[program]
        STATUSES.clear()
        failed = fn(os.path.abspath(args.bin), work, rng, args.runs, args.timeout)
        tally = ", ".join(f"{n} x status {st}" for st, n in sorted(STATUSES.items(), key=str))
        print(f"{program}: {args.runs} runs, {failed} failing ({tally})")
        total += failed
    if total == 0 and not args.work:
        shutil.rmtree(work)
    elif total:
        print(f"failing inputs kept in {work}")
    return min(total, 100)


if __name__ == "__main__":
    sys.exit(main())
