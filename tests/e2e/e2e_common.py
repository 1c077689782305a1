"""What the end-to-end scripts share: where the built programs and the
bundled data are, running a program, writing plain or gzip text files, and
reading the FASTA-like files the programs and the scenario generator write.

The programs come from env BIN_DIR (else build/bin of this checkout); vorn
from env VORN when set. ctest sets both.
"""

import gzip
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# Absolute paths: some cases run the programs from another working directory.
BIN_DIR = os.path.abspath(os.environ.get("BIN_DIR") or os.path.join(ROOT, "build", "bin"))
DARV = os.path.join(BIN_DIR, "darv")
VORN = os.path.abspath(os.environ.get("VORN") or os.path.join(BIN_DIR, "vorn"))
TOLME = os.path.join(BIN_DIR, "tolme")
EXAMPLES = os.path.abspath(os.environ.get("GAPFILL_EXAMPLES") or os.path.join(ROOT, "examples"))
TOLME_DATA = os.path.join(ROOT, "tolme", "tests", "data")


def run(program, args, timeout=600, **kw):
    """Runs the program on args (each made a string) as text; standard output
    and error are captured unless the caller routes either."""
    if "stdout" not in kw and "stderr" not in kw:
        kw["capture_output"] = True
    return subprocess.run([program] + [str(a) for a in args], text=True, timeout=timeout, **kw)


def write_text(directory, name, text):
    """Writes text to directory/name and returns the path."""
    path = os.path.join(directory, name)
    with open(path, "w") as fh:
        fh.write(text)
    return path


def write_gz(directory, name, text):
    """Writes text gzip-compressed to directory/name and returns the path."""
    path = os.path.join(directory, name)
    with gzip.open(path, "wt") as fh:
        fh.write(text)
    return path


def open_text(path):
    """A plain or gzip-compressed (by the name's .gz) file opened as text."""
    return gzip.open(path, "rt") if path.endswith(".gz") else open(path)


def fasta_records(path):
    """[(header without '>', [sequence lines])] in file order."""
    records = []
    with open_text(path) as fh:
        for line in fh:
            line = line.rstrip("\n")
            if line.startswith(">"):
                records.append((line[1:], []))
            else:
                records[-1][1].append(line)
    return records


def read_fasta(path, key=None):
    """{key(header): sequence}, the lines of a record joined; the key is the
    whole header unless a function is given."""
    return {(key(name) if key else name): "".join(lines) for name, lines in fasta_records(path)}


def scaffold_id(header):
    """The id of a "scaffold<id>" or "Scaffold<id>" header, fields after a TAB ignored."""
    return int(header[len("scaffold"):].split("\t")[0])


def read_contig_file(path):
    """[(scaffold id, contig index, N run in front, bases)] of a contig file
    as darv writes it, in file order."""
    with open(path) as fh:
        lines = fh.read().split("\n")
    assert lines[-1] == ""
    out = []
    for head, seq in zip(lines[0:-1:2], lines[1:-1:2]):
        m = re.fullmatch(r">scaffold(\d+)_(\d+)\t(\d+)", head)
        assert m, head
        out.append((int(m.group(1)), int(m.group(2)), int(m.group(3)), seq))
    return out


def read_reads(path):
    """[(name, bases)] of a FASTA or FASTQ read file (the kind from its first
    character), plain or gzip."""
    with open_text(path) as fh:
        lines = fh.read().split("\n")[:-1]
    step = 4 if lines[0].startswith("@") else 2
    out = []
    for i in range(0, len(lines), step):
        rec = lines[i:i + step]
        if step == 4:
            assert rec[2] == "+" and len(rec[3]) == len(rec[1]), rec
        out.append((rec[0][1:], rec[1]))
    return out


def gap_records(stdout):
    """vorn's gap records on standard output as {gap number: (header fields,
    fill)}; the fields are the header's numbers in order (gap number, real
    length, N run, scaffold id, gap index, left and right contig length)."""
    lines = stdout.split("\n")[:-1]
    records = {}
    for head, fill in zip(lines[0::2], lines[1::2]):
        f = head.split("\t")
        fields = [int(f[0][len(">gap"):])] + [int(x) for x in f[1:3]] + \
                 [int(f[3][len("scaffold"):])] + [int(x) for x in f[4:]]
        records[fields[0]] = (fields, fill)
    return records


def filled_scaffolds(outdir, threads=1):
    """{scaffold id: text} from vorn's per-worker FilledScaf/seq.thread files."""
    texts = {}
    for k in range(1, threads + 1):
        texts.update(read_fasta(os.path.join(outdir, "FilledScaf", f"seq.thread{k}"), key=scaffold_id))
    return texts


def worker_logs(outdir, threads=1):
    """vorn's per-worker Log/log.thread files, joined in worker order."""
    text = ""
    for k in range(1, threads + 1):
        with open(os.path.join(outdir, "Log", f"log.thread{k}")) as fh:
            text += fh.read()
    return text
