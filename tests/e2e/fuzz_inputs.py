"""Mutation fuzz of the bundled example inputs for vorn, darv and tolme.

Two kinds of run, best under the sanitizer build:

  random   one input file of a small, sound job mutated (a flipped,
           inserted, deleted or duplicated byte or line, a cut, a number made
           huge or negative, a gzip stream damaged);
  targeted the inputs users really meet: an input that is a pipe
           (/dev/stdin) or a FIFO, an empty path for an option, CR bytes
           before the line ends, lenient records (gap read headers with
           blanks, missing or extra fields, numbers that are no numbers; a
           FASTQ quality line of the wrong length; a byte that is no letter
           in a sequence line; library files that miss a key), bytes after
           the end of a gzip member, and standard output closed.

Every run passes only when it ends by itself (no hang) and not by a signal,
without a sanitizer report and without writing outside its run directory;
a random run must then end with status 0 and every accepted record in its
output, or non-zero with a message on standard error. A targeted run must
end as the programs are meant to: with the same outputs as the sound job
(a CR before a line end is part of the line end; an input read from a pipe
gives what the file gives), refused with a message naming the file or
option (never with status 0), or either of the two where both are sound.

Not part of ctest (the name does not begin with test_); run it by hand:

  python3 tests/e2e/fuzz_inputs.py --bin build-asan/bin --runs 300 [--seed 1] [--program vorn]
      [--kinds random|targeted] [--targeted-runs 2]

The exit status is the number of failing runs (capped at 100); each failure
is reported with its inputs kept in the work directory.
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
import threading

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


# What the programs write when an output directory or file name is empty
# and taken as the root: removed again when a run leaves them in /.
STRAY_IN_ROOT = re.compile(r"(FilledScaf|Log|Snp|-?\d+(\.-?\d+)?)$")
OUTSIDE = []  # what the last run wrote outside its run directory


def run(cmd, cwd, timeout, stdin=None, preexec_fn=None):
    """(status, stdout, stderr) of the run, None on a timeout. The root and
    the work directory (the run directory's parent) are listed before and
    after: a new entry there is a write outside the run directory."""
    parent = os.path.dirname(os.path.abspath(cwd))
    before = {d: set(os.listdir(d)) for d in ("/", parent)}
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                           input=stdin, stdin=subprocess.DEVNULL if stdin is None else None, preexec_fn=preexec_fn,
                           env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"))
        result = p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired:
        result = None
    OUTSIDE.clear()
    for d, names in before.items():
        for name in sorted(set(os.listdir(d)) - names):
            path = os.path.join(d, name)
            OUTSIDE.append(path)
            if d == "/" and STRAY_IN_ROOT.match(name):
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path)
                else:
                    os.remove(path)
    return result


STATUSES = {}


def verdict(result, ok_statuses, check_output):
    """None when the run is sound, else what is wrong."""
    key = "timeout" if result is None else result[0]
    STATUSES[key] = STATUSES.get(key, 0) + 1
    if OUTSIDE:
        return f"wrote outside its run directory: {OUTSIDE[:5]}"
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


def small_gap_reads(work):
    """The first 300 records of the example gap read file, plain, in work."""
    path = os.path.join(work, "src_g.fa")
    with gzip.open(os.path.join(EXAMPLES, "gapreads.fa.gz"), "rt") as fh:
        lines = fh.read().splitlines(keepends=True)
    with open(path, "w") as fh:
        fh.write("".join(lines[:600]))
    return path


def fuzz_vorn(bindir, work, rng, runs, timeout):
    failures = 0
    src_g = small_gap_reads(work)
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

def small_reads(work):
    """The first 1000 pairs of the example reads, gzip-compressed, in work."""
    small = []
    for i in (1, 2):
        path = os.path.join(work, f"r{i}.fq.gz")
        if not os.path.exists(path):
            with gzip.open(os.path.join(EXAMPLES, f"reads_{i}.fq.gz"), "rb") as fh:
                text = b"".join(fh.readlines()[:4000])
            with open(path, "wb") as fh:
                fh.write(gzip.compress(text))
        small.append(path)
    return small


def fuzz_darv(bindir, work, rng, runs, timeout):
    failures = 0
    scaf = os.path.join(EXAMPLES, "scaffolds.fa")
    small = small_reads(work)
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


# ---- targeted mutations ----
#
# A job is a sound run of one program in its own directory: the command,
# its input files and what it writes. A targeted case changes the job (an
# input, an option, the way standard input or output is given) and says how
# the run must end:
#   "same"     status 0 and the outputs of the sound job;
#   "refuse"   a status from the program's refusals, with a message that
#              names every word of `names`;
#   "either"   one of the two; an input from a pipe or FIFO may only be
#              refused as such (the message says it is no regular file);
#   "warn"     status 0, the outputs of the sound job, and a message that
#              names every word of `names` more often than the sound run does.

class Job:
    def __init__(self, program, d, cmd, outputs, ok_statuses):
        self.program, self.d, self.cmd, self.outputs, self.ok = program, d, cmd, outputs, ok_statuses
        self.stdin = None        # bytes given on standard input
        self.fifos = {}          # FIFO path -> bytes written into it
        self.preexec_fn = None

    def path(self, name):
        return os.path.join(self.d, name)

    def read(self, name):
        with open(self.path(name), "rb") as fh:
            return fh.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as fh:
            fh.write(data)

    def set_option(self, option, value):
        self.cmd[self.cmd.index(option) + 1] = value

    def as_fifo(self, name):
        """The input becomes a FIFO that a writer fills once."""
        data = self.read(name)
        os.remove(self.path(name))
        os.mkfifo(self.path(name))
        self.fifos[self.path(name)] = data


def feed(path, data):
    def writer():
        try:
            fd = os.open(path, os.O_WRONLY)  # waits for the program to open it
            try:
                view = memoryview(data)
                while view:
                    view = view[os.write(fd, view):]
            finally:
                os.close(fd)
        except OSError:  # the program closed it early
            pass
    t = threading.Thread(target=writer, daemon=True)
    t.start()
    return t


def release(path, thread):
    """Lets a writer go that still waits for a reader (the program never
    opened its FIFO, or stopped reading)."""
    while thread.is_alive():
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
            os.close(fd)
        except OSError:
            pass
        thread.join(0.2)


def run_job(job, timeout):
    writers = {path: feed(path, data) for path, data in job.fifos.items()}
    result = run(job.cmd, job.d, timeout, stdin=job.stdin, preexec_fn=job.preexec_fn)
    outside = list(OUTSIDE)
    for path, t in writers.items():
        release(path, t)
    OUTSIDE[:] = outside
    return result


def gz_text(data):
    return gzip.decompress(data)


def crlf(data, rng):
    """CR put before all line ends, or before a random share of them."""
    share = rng.choice([1.0, 0.3])
    lines = data.split(b"\n")
    return b"\n".join(line + b"\r" if k < len(lines) - 1 and rng.random() < share else line
                      for k, line in enumerate(lines))


def crlf_file(job, name, rng):
    data = job.read(name)
    job.write(name, gzip.compress(crlf(gz_text(data), rng)) if name.endswith(".gz") else crlf(data, rng))


def close_stdout():
    os.close(1)


def sequence_line(lines, rng, record_start):
    """Index of a random sequence line (not a header) of a FASTA text."""
    return rng.choice([k for k, line in enumerate(lines) if line and not line.startswith(record_start)])


NON_LETTERS = [b"\x00", b"\t", b" ", b"\\", b"7", b"*", b"-", b".", b"\x7f", b"\xe9", b"\r"]


# vorn: a gap read file of the example (plain or gzip) and its contig file.

def vorn_job(bindir, src_g, d, gz=False):
    os.mkdir(d)
    with open(src_g, "rb") as fh:
        data = fh.read()
    g = "g.fa.gz" if gz else "g.fa"
    with open(os.path.join(d, g), "wb") as fh:
        fh.write(gzip.compress(data) if gz else data)
    shutil.copy(os.path.join(EXAMPLES, "contigs.fa"), os.path.join(d, "c.fa"))
    os.mkdir(os.path.join(d, "out"))

    def outputs(job, out):
        found = {"stdout": out}
        for sub in ("FilledScaf", "Snp"):
            folder = job.path(os.path.join("out", sub))
            for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
                with open(os.path.join(folder, name), "rb") as fh:
                    found[f"{sub}/{name}"] = fh.read()
        return found
    return Job("vorn", d, [os.path.join(bindir, "vorn"), "-g", g, "-c", "c.fa", "-o", "out", "-t", "1"],
               outputs, {1, 2, 255})


def vorn_header(job, rng):
    """One gap read header made lenient in one of the ways vorn refuses."""
    lines = job.read("g.fa").split(b"\n")
    heads = [k for k, line in enumerate(lines) if line.startswith(b">")]
    k = rng.choice(heads)
    f = lines[k][1:].split(b"\t")
    how = rng.choice(["blank", "5 fields", "7 fields", "abc", "2^64", "leading blank", "empty field", "two lengths"])
    if how == "blank":
        j = rng.randrange(5)
        lines[k] = b">" + b"\t".join(f[:j]) + (b"\t" if j else b"") + f[j] + b" " + b"\t".join(f[j + 1:])
    elif how == "5 fields":
        lines[k] = b">" + b"\t".join(f[:5])
    elif how == "7 fields":
        lines[k] = b">" + b"\t".join(f + [b"0"])
    elif how in ("abc", "2^64"):
        lines[k] = b">" + b"\t".join(f[:5] + [b"abc" if how == "abc" else b"18446744073709551616"])
    elif how == "leading blank":
        lines[k] = b"> " + lines[k][1:]
    elif how == "empty field":
        j = rng.randrange(1, 6)
        lines[k] = b">" + b"\t".join(f[:j] + [b""] + f[j + 1:])
    else:
        # another record of the same gap with a different gap length
        lines[k] = b">" + b"\t".join([f[0], str(int(f[1]) + 7).encode()] + f[2:])
        lines[k:k] = [lines[k - 2] if k >= 2 else lines[k + 2], lines[k + 1]]
    job.write("g.fa", b"\n".join(lines))
    return how


def vorn_cases():
    def fifo(name):
        def case(job, rng):
            job.as_fifo(name)
            return "either", [name]
        return case

    def stdin_g(job, rng):
        job.stdin = job.read("g.fa")
        job.set_option("-g", "/dev/stdin")
        return "either", ["/dev/stdin"]

    def empty(option, names=()):
        def case(job, rng):
            job.set_option(option, "")
            return "refuse", list(names)
        return case

    def crlf_of(name):
        def case(job, rng):
            crlf_file(job, name, rng)
            return "same", []
        return case

    def header(job, rng):
        vorn_header(job, rng)
        return "refuse", ["g.fa"]

    def contig_id_0(job, rng):
        text = job.read("c.fa")
        job.write("c.fa", text.replace(b">scaffold1_", b">scaffold0_"))
        return "refuse", ["c.fa"]

    def contig_twice(job, rng):
        lines = job.read("c.fa").split(b"\n")
        k = rng.randrange(0, len(lines) - 1, 2)
        lines[k:k] = lines[k:k + 2]
        job.write("c.fa", b"\n".join(lines))
        return "refuse", ["c.fa"]

    def gz_trailing(job, rng):
        with open(job.path("g.fa.gz"), "ab") as fh:
            fh.write(rng.choice([b"trailing garbage\n", b"\x00\x01\x02", b"\x1f"]))
        return "warn", ["g.fa.gz"]

    def stdout_closed(job, rng):
        job.preexec_fn = close_stdout
        return "refuse", ["standard output"]

    return [("FIFO -g", False, fifo("g.fa")), ("FIFO -g gzip", True, fifo("g.fa.gz")),
            ("FIFO -c", False, fifo("c.fa")), ("-g /dev/stdin", False, stdin_g),
            ("empty -o", False, empty("-o", ["-o"])), ("empty -g", False, empty("-g")),
            ("empty -c", False, empty("-c")),
            ("CR gap reads", False, crlf_of("g.fa")), ("CR gap reads gzip", True, crlf_of("g.fa.gz")),
            ("CR contigs", False, crlf_of("c.fa")),
            ("gap read header", False, header), ("contig id 0", False, contig_id_0),
            ("contig record twice", False, contig_twice),
            ("bytes after the gzip member", True, gz_trailing), ("standard output closed", False, stdout_closed)]


# darv: the example scaffolds and the first 1000 pairs of its reads.

def darv_job(bindir, small, d):
    os.mkdir(d)
    for i, r in enumerate(small):
        shutil.copy(r, os.path.join(d, f"r{i + 1}.fq.gz"))
    shutil.copy(os.path.join(EXAMPLES, "scaffolds.fa"), os.path.join(d, "s.fa"))
    with open(os.path.join(d, "lib.cfg"), "w") as fh:
        fh.write("[LIB]\navg_ins=400\nq1=r1.fq.gz\nq2=r2.fq.gz\n")

    def outputs(job, out):
        found = {}
        for name in ("g.fa", "s.fa.contig", "s.fa.contigPos", "s.fa.gapsinfo"):
            if os.path.exists(job.path(name)):
                found[name] = job.read(name)
        return found
    return Job("darv", d, [os.path.join(bindir, "darv"), "-l", "lib.cfg", "-s", "s.fa", "-o", "g.fa", "-t", "1"],
               outputs, {1, 2, 3, 255})


def darv_cases():
    def fifo(name):
        def case(job, rng):
            job.as_fifo(name)
            return "either", [name]
        return case

    def stdin_reads(job, rng):
        # as from <(zcat r1.fq.gz): the kind of packing comes from the name
        job.stdin = gz_text(job.read("r1.fq.gz"))
        job.write("lib.cfg", job.read("lib.cfg").replace(b"q1=r1.fq.gz", b"q1=/dev/stdin"))
        return "either", ["/dev/stdin"]

    def stdin_scaffolds(job, rng):
        job.stdin = job.read("s.fa")
        job.set_option("-s", "/dev/stdin")
        return "either", ["/dev/stdin"]

    def empty(option):
        def case(job, rng):
            job.set_option(option, "")
            return "refuse", []
        return case

    def empty_lib_value(job, rng):
        job.write("lib.cfg", job.read("lib.cfg").replace(b"q1=r1.fq.gz", b"q1="))
        return "refuse", ["lib.cfg"]

    def crlf_of(name):
        def case(job, rng):
            crlf_file(job, name, rng)
            return "same", []
        return case

    def quality(job, rng):
        name = rng.choice(["r1.fq.gz", "r2.fq.gz"])
        lines = gz_text(job.read(name)).split(b"\n")
        k = 4 * rng.randrange(len(lines) // 4) + 3
        how = rng.choice(["short", "long", "empty", "cut"])
        if how == "short":
            lines[k] = lines[k][:-1]
        elif how == "long":
            lines[k] += b"I"
        elif how == "empty":
            lines[k] = b""
        else:
            lines = lines[:len(lines) // 4 * 4 - 1]  # the last record stops after its '+' line
            lines[-1] += b"\n"
        job.write(name, gzip.compress(b"\n".join(lines)))
        return "refuse", [name]

    def non_letter(job, rng):
        lines = job.read("s.fa").split(b"\n")
        k = sequence_line(lines, rng, b">")
        i = rng.randrange(1, len(lines[k]))
        lines[k] = lines[k][:i] + rng.choice(NON_LETTERS) + lines[k][i:]
        job.write("s.fa", b"\n".join(lines))
        return "refuse", ["s.fa"]

    def library(job, rng):
        texts = {
            "q1 without q2": "[LIB]\navg_ins=400\nq1=r1.fq.gz\n",
            "f1 without f2": "[LIB]\navg_ins=400\nf1=r1.fq.gz\n",
            "p without avg_ins": "[LIB]\np=r1.fq.gz\n",
            "negative avg_ins": "[LIB]\navg_ins=-400\nq1=r1.fq.gz\nq2=r2.fq.gz\n",
            "avg_ins 0": "[LIB]\navg_ins=0\nq1=r1.fq.gz\nq2=r2.fq.gz\n",
            "q1 and q2 the same": "[LIB]\navg_ins=400\nq1=r1.fq.gz\nq2=r1.fq.gz\n",
        }
        job.write("lib.cfg", texts[rng.choice(sorted(texts))].encode())
        return "refuse", ["lib.cfg"]

    def gz_trailing(job, rng):
        name = rng.choice(["r1.fq.gz", "r2.fq.gz"])
        with open(job.path(name), "ab") as fh:
            fh.write(rng.choice([b"trailing garbage\n", b"\x00\x01\x02", b"\x1f"]))
        return "warn", [name]

    def stdout_closed(job, rng):
        job.preexec_fn = close_stdout
        return "either", []

    return [("FIFO scaffolds", fifo("s.fa")), ("FIFO reads", fifo("r1.fq.gz")),
            ("reads from /dev/stdin", stdin_reads), ("-s /dev/stdin", stdin_scaffolds),
            ("empty -s", empty("-s")), ("empty -o", empty("-o")), ("empty -l", empty("-l")),
            ("empty q1=", empty_lib_value),
            ("CR scaffolds", crlf_of("s.fa")), ("CR reads", crlf_of("r1.fq.gz")), ("CR library", crlf_of("lib.cfg")),
            ("quality line", quality), ("non-letter in a scaffold line", non_letter), ("library file", library),
            ("bytes after the gzip member", gz_trailing), ("standard output closed", stdout_closed)]


# tolme: the family export of its test data.

def tolme_job(bindir, d, command):
    os.mkdir(d)
    for name in ("genome.fa", "families.trs.gff", "motifs.gff"):
        shutil.copy(os.path.join(TOLME_DATA, name), d)
    os.mkdir(os.path.join(d, "out"))
    gff = "families.trs.gff" if command == "-trs2fasta" else "motifs.gff"

    def outputs(job, out):
        folder = job.path("out")
        found = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as fh:
                found[name] = fh.read()
        return found
    return Job("tolme", d, [os.path.join(bindir, "tolme"), command, gff, "-seq", "genome.fa", "-path", "out",
                            "-quiet"], outputs, {1})


def tolme_cases():
    def gff(job):
        return job.cmd[2]

    def fifo_gff(job, rng):
        job.as_fifo(gff(job))
        return "either", [gff(job)]

    def fifo_seq(job, rng):
        job.as_fifo("genome.fa")
        return "either", ["genome.fa"]

    def stdin_gff(job, rng):
        job.stdin = job.read(gff(job))
        job.cmd[2] = "/dev/stdin"
        return "either", ["/dev/stdin"]

    def empty(option):
        def case(job, rng):
            if option == "-log":
                job.cmd += ["-log", ""]
            else:
                job.set_option(option, "")
            return "refuse", [option]
        return case

    def empty_gff(job, rng):
        option = job.cmd[1]
        job.cmd[2] = ""
        return "refuse", [option]

    def crlf_of(which):
        def case(job, rng):
            crlf_file(job, gff(job) if which == "gff" else "genome.fa", rng)
            return "same", []
        return case

    def stdout_closed(job, rng):
        job.preexec_fn = close_stdout
        return "either", []

    return [("FIFO GFF", fifo_gff), ("FIFO -seq", fifo_seq), ("GFF from /dev/stdin", stdin_gff),
            ("empty -path", empty("-path")), ("empty -seq", empty("-seq")), ("empty -log", empty("-log")),
            ("empty GFF name", empty_gff), ("CR genome", crlf_of("seq")), ("CR GFF", crlf_of("gff")),
            ("standard output closed", stdout_closed)]


def judge(job, result, expect, names, sound):
    """None when the targeted run ended as it must, else what is wrong."""
    def check_same(out, err):
        if expect == "refuse":
            return "status 0 where the input must be refused"
        got = job.outputs(job, out)
        if got != sound["outputs"]:
            differ = sorted(k for k in set(got) | set(sound["outputs"]) if got.get(k) != sound["outputs"].get(k))
            return f"status 0 with outputs that differ from the sound run: {differ[:5]}"
        if expect == "warn" and not all(err.count(n) > sound["err"].count(n) for n in names):
            return f"no warning naming {names}"
        return None

    why = verdict(result, job.ok, check_same)
    if why is None and result[0] != 0:
        if expect in ("same", "warn"):
            return f"refused (status {result[0]}) where the run must succeed: {result[2].strip()[-300:]}"
        missing = [n for n in names if n.lower() not in result[2].lower()]
        if missing:
            return f"the refusal does not name {missing}: {result[2].strip()[-300:]}"
        if job.stdin is not None or job.fifos:
            # a sound input from a pipe is refused for being a pipe, before it
            # is read, not for what a second reading fails to find
            if not re.search(r"regular file|pipe|FIFO|seek", result[2], re.I):
                return f"a pipe refused without saying so: {result[2].strip()[-300:]}"
    return why


def fuzz_targeted(program, bindir, work, rng, repeats, timeout):
    """Each targeted case of the program, `repeats` times; returns the failures."""
    failures = 0
    src = {}
    if program == "vorn":
        src["g"] = small_gap_reads(work)
        cases = [(name, (lambda d, gz=gz: vorn_job(bindir, src["g"], d, gz)), case)
                 for name, gz, case in vorn_cases()]
    elif program == "darv":
        small = small_reads(work)
        cases = [(name, (lambda d: darv_job(bindir, small, d)), case) for name, case in darv_cases()]
    else:
        cases = [(f"{name} ({command})", (lambda d, command=command: tolme_job(bindir, d, command)), case)
                 for command in ("-trs2fasta", "-tanmotif2fasta") for name, case in tolme_cases()]
    sounds = {}
    for n, (name, make, case) in enumerate(cases):
        for k in range(repeats):
            d = os.path.join(work, f"{program}_t{n}_{k}")
            job = make(d)
            key = tuple(job.cmd)
            if key not in sounds:
                result = run_job(job, timeout)
                if result is None or result[0] != 0:
                    print(f"{program}: the sound job fails ({d}): {result and result[2][-500:]}")
                    return 1
                sounds[key] = {"outputs": job.outputs(job, result[1]), "err": result[2]}
                shutil.rmtree(d)
                job = make(d)
            sound = sounds[key]
            expect, names = case(job, rng)
            why = judge(job, run_job(job, timeout), expect, names, sound)
            if why:
                failures += 1
                print(f"{program} targeted \"{name}\" ({d}): {why}")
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
    ap.add_argument("--kinds", choices=["random", "targeted"], action="append",
                    help="random or targeted mutations (default: both)")
    ap.add_argument("--targeted-runs", type=int, default=2, help="runs of each targeted case")
    ap.add_argument("--work", help="work directory (kept); default: a temporary one, removed when all pass")
    args = ap.parse_args(argv)
    work = args.work or tempfile.mkdtemp(prefix="gapfill_fuzz_")
    os.makedirs(work, exist_ok=True)
    rng = random.Random(args.seed)
    total = 0
    kinds = args.kinds or ["random", "targeted"]
    for program in args.program or ["vorn", "darv", "tolme"]:
        if "random" in kinds:
            fn = {"vorn": fuzz_vorn, "darv": fuzz_darv, "tolme": fuzz_tolme}[program]
            STATUSES.clear()
            failed = fn(os.path.abspath(args.bin), work, rng, args.runs, args.timeout)
            tally = ", ".join(f"{n} x status {st}" for st, n in sorted(STATUSES.items(), key=str))
            print(f"{program}: {args.runs} random runs, {failed} failing ({tally})")
            total += failed
        if "targeted" in kinds:
            STATUSES.clear()
            failed = fuzz_targeted(program, os.path.abspath(args.bin), work, rng, args.targeted_runs, args.timeout)
            tally = ", ".join(f"{n} x status {st}" for st, n in sorted(STATUSES.items(), key=str))
            print(f"{program}: targeted runs, {failed} failing ({tally})")
            total += failed
    if total == 0 and not args.work:
        shutil.rmtree(work)
    elif total:
        print(f"failing inputs kept in {work}")
    return min(total, 100)


if __name__ == "__main__":
    sys.exit(main())
