#!/usr/bin/env python3
"""Scenario generator for the end-to-end tests.

Builds a true genome, cuts it into scaffolds with gaps, simulates reads from
the truth and writes everything a test needs to run the recruitment and the
gap-filling programs and to judge their output.  Deterministic for a seed.

Command line:
    scenario.py OUTDIR [--seed N] [--layout FILE|JSON] [--genome FASTA]
        [--length N] [--gc F] [--contig-min N] [--contig-max N]
        [--read-len N] [--coverage F] [--single] [--insert N] [--insert-sd F]
        [--error F] [--both-strands] [--format fastq|fasta] [--gzip]
        [--gapreads-gz] [--shuffle] [--flank N] [--line-width N]
        [--readless GAPNO ...]
    Prints the summary returned by generate() as JSON on stdout.
    Flags given on the command line win over values read with --layout.

Module:
    from scenario import generate
    info = generate(outdir, seed=7, layout={"scaffolds": [...]}, coverage=10)

Layout (--layout / layout= / scaffolds=): a list of scaffolds, each
    {"contigs": [len, ...], "gaps": [[true_length, n_run_length], ...],
     "id": optional ascending scaffold id, "readless": [gap index, ...]}
true_length < 0 means the neighbouring contigs overlap by that many bases.
Without a layout a default mix of gap kinds is used; with --genome or
--length more scaffolds are appended until the genome is used up.

Files written to OUTDIR:
    truth.fa       true sequence of every scaffold (>scaffoldID)
    scaffolds.fa   scaffolds, every gap replaced by its N run
    contigs.fa     ">scaffoldID_IDX<TAB>N run before it" + bases on one line
    gapreads.fa    reads of each gap as a perfect recruitment gives them:
                   ">gapno<TAB>nrun<TAB>pos<TAB>scaffold<TAB>gapidx<TAB>insert"
                   (gapreads.fa.gz too with --gapreads-gz, same bytes)
    reads_1.fq, reads_2.fq (paired) or reads.fq (single); .fa for fasta,
                   only the .gz files with --gzip
    truth.tsv      one line per gap after a '#' header, see TSV_COLUMNS

Gap numbers count every gap of every scaffold (in scaffold order, then gap
order), so a read-less gap keeps its number and leaves a hole in gapreads.fa.
A read goes into a gap when it overlaps the true gap (for gaps of true
length <= 0: crosses the junction or the overlap), or comes within `flank`
bases of it (default: read length).  Its position is counted from the end of
the left contig when it starts before the right contig's true start, else
as n_run + offset into the right contig.  The insert field is the library's
mean insert size (0 for single-end).
"""

import argparse
import gzip
import json
import os
import random
import sys

DEFAULTS = {
    "seed": 1,
    "scaffolds": None,
    "readless_gaps": [],
    "genome": None,
    "length": None,
    "gc": 0.5,
    "contig_min": 1000,
    "contig_max": 3000,
    "read_len": 100,
    "coverage": 30.0,
    "paired": True,
    "insert": 400,
    "insert_sd": 20.0,
    "error": 0.0,
    "both_strands": False,
    "format": "fastq",
    "gzip": False,
    "gapreads_gz": False,
    "shuffle": False,
    "flank": None,
    "line_width": 60,
}

TSV_COLUMNS = ["gap", "scaffold", "gap_index", "n_run", "true_length",
               "true_seq", "left_len", "right_len", "reads"]

_COMPLEMENT = str.maketrans("ACGT", "TGCA")


def revcomp(seq):
    return seq.translate(_COMPLEMENT)[::-1]


def _rng(seed, stream):
    # One generator per purpose, so that e.g. changing the coverage leaves
    # the genome and the layout alone.  String seeds hash the same in every
    # interpreter run.
    return random.Random(f"{seed}:{stream}")


def truth_length(scaffold):
    return sum(scaffold["contigs"]) + sum(t for t, _ in scaffold["gaps"])


def load_description(layout):
    """Accepts a dict, inline JSON text or the path of a JSON file."""
    if isinstance(layout, dict):
        return dict(layout)
    text = layout.strip()
    if not text.startswith("{"):
        with open(layout) as fh:
            text = fh.read()
    return json.loads(text)


def resolve_options(layout=None, **options):
    opts = dict(DEFAULTS)
    for source in (load_description(layout) if layout is not None else {}, options):
        unknown = set(source) - set(DEFAULTS)
        if unknown:
            raise ValueError(f"unknown scenario options: {sorted(unknown)}")
        opts.update({k: v for k, v in source.items() if v is not None})
    if opts["flank"] is None:
        opts["flank"] = opts["read_len"]
    if opts["format"] not in ("fastq", "fasta"):
        raise ValueError("format must be fastq or fasta")
    if opts["read_len"] < 1 or opts["line_width"] < 1 or opts["flank"] < 0:
        raise ValueError("read_len and line_width must be >= 1, flank >= 0")
    if not 0.0 <= opts["error"] <= 1.0 or opts["coverage"] < 0:
        raise ValueError("error must lie in [0, 1] and coverage be >= 0")
    if not 1 <= opts["contig_min"] <= opts["contig_max"]:
        raise ValueError("need 1 <= contig_min <= contig_max")
    return opts


def default_layout(rng, read_len, cmin, cmax, target=None):
    """Every gap kind the filler has to cope with, in a few scaffolds."""
    small = [max(1, read_len // 2)] * 2
    middle = [max(read_len, min(3 * read_len, 1499))] * 2
    large = [1600, 1600]
    zero = [0, 10]
    overlap = [-25, 10]
    longer_run = [40, 120]      # more N's than true bases
    shorter_run = [300, 100]    # fewer N's than true bases
    single_n = [20, 1]

    def scaffold(gaps, readless=()):
        return {"contigs": [rng.randint(cmin, cmax) for _ in range(len(gaps) + 1)],
                "gaps": [list(g) for g in gaps], "readless": list(readless)}

    layout = [scaffold([small, middle, large, zero]),
              scaffold([overlap, longer_run, shorter_run]),
              scaffold([]),
              scaffold([single_n], readless=[0])]
    if target is None:
        return layout
    used = sum(truth_length(s) for s in layout)
    if used > target:
        raise ValueError(f"genome of {target} bases is too short for the default "
                         f"layout ({used} bases); pass a layout or shorter contigs")
    kinds = [middle, small, large, zero, overlap, longer_run, shorter_run]
    k = 0
    while True:
        extra = scaffold([kinds[k % len(kinds)], kinds[(k + 1) % len(kinds)]])
        if used + truth_length(extra) > target:
            break
        layout.append(extra)
        used += truth_length(extra)
        k += 2
    if target - used >= cmin:
        layout.append({"contigs": [target - used], "gaps": [], "readless": []})
    return layout


def normalise_layout(scaffolds):
    layout, last_id = [], 0
    for sc in scaffolds:
        contigs = [int(c) for c in sc["contigs"]]
        gaps = [[int(t), int(n)] for t, n in sc.get("gaps", [])]
        sid = int(sc.get("id", last_id + 1))
        if sid <= last_id:
            raise ValueError(f"scaffold ids must be ascending and >= 1, got {sid}")
        if not contigs or min(contigs) < 1:
            raise ValueError(f"scaffold {sid}: needs contigs of length >= 1")
        if len(gaps) != len(contigs) - 1:
            raise ValueError(f"scaffold {sid}: {len(contigs)} contigs need "
                             f"{len(contigs) - 1} gaps, got {len(gaps)}")
        for i, (t, n) in enumerate(gaps):
            if n < 1:
                raise ValueError(f"scaffold {sid} gap {i}: N run must be >= 1")
            if -t >= min(contigs[i], contigs[i + 1]):
                raise ValueError(f"scaffold {sid} gap {i}: overlap of {-t} "
                                 "must be shorter than both contigs")
        readless = [int(g) for g in sc.get("readless", [])]
        if any(not 0 <= g < len(gaps) for g in readless):
            raise ValueError(f"scaffold {sid}: read-less gap index out of range")
        layout.append({"id": sid, "contigs": contigs, "gaps": gaps,
                       "readless": readless})
        last_id = sid
    return layout


def read_genome(path, rng):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt") as fh:
        seq = "".join(line.strip() for line in fh if not line.startswith(">"))
    # N's and ambiguity codes would be mistaken for gaps: replace them.
    return "".join(b if b in "ACGT" else rng.choice("ACGT") for b in seq.upper())


def random_genome(rng, length, gc):
    at = (1.0 - gc) / 2.0
    return "".join(rng.choices("ACGT", weights=[at, gc / 2, gc / 2, at], k=length))


def mutate(seq, rate, rng):
    if rate <= 0:
        return seq
    out = list(seq)
    for i, b in enumerate(out):
        if rng.random() < rate:
            out[i] = rng.choice([c for c in "ACGT" if c != b])
    return "".join(out)


def fasta(name, seq, width):
    lines = [seq[i:i + width] for i in range(0, len(seq), width)]
    return f">{name}\n" + "".join(line + "\n" for line in lines)


def build_scaffolds(layout, genome):
    scaffolds, pos = [], 0
    for sc in layout:
        length = truth_length(sc)
        truth = genome[pos:pos + length]
        pos += length
        starts, s = [], 0
        for i, c in enumerate(sc["contigs"]):
            starts.append(s)
            if i < len(sc["gaps"]):
                s += c + sc["gaps"][i][0]
        scaffolds.append(dict(sc, truth=truth, starts=starts))
    return scaffolds


def simulate_reads(scaffolds, opts, rng):
    """Returns [(pair members...)]: each member is (scaffold index, start,
    is_reverse, sequenced bases)."""
    rlen, paired = opts["read_len"], opts["paired"]
    fragments = []
    for si, sc in enumerate(scaffolds):
        length = len(sc["truth"])
        if length < rlen:
            continue
        count = round(opts["coverage"] * length / (rlen * (2 if paired else 1)))
        for _ in range(count):
            if paired:
                flen = round(rng.normalvariate(opts["insert"], opts["insert_sd"]))
                flen = min(max(flen, rlen), length)
                start = rng.randint(0, length - flen)
                ends = [(start, False), (start + flen - rlen, True)]
            else:
                ends = [(rng.randint(0, length - rlen), False)]
            if opts["both_strands"] and rng.random() < 0.5:
                # fragment from the minus strand: a pair's reads swap roles
                # (read 1 is now the reverse one at the right end), a single
                # read is simply reversed
                ends = list(reversed(ends)) if paired else [(a, not rev) for a, rev in ends]
            fragments.append([(si, a, rev) for a, rev in ends])
    rng.shuffle(fragments)
    reads = []
    for frag in fragments:
        members = []
        for si, a, rev in frag:
            bases = scaffolds[si]["truth"][a:a + rlen]
            members.append((si, a, rev, mutate(revcomp(bases) if rev else bases,
                                               opts["error"], rng)))
        reads.append(members)
    return reads


def place_reads(scaffolds, reads, opts, readless):
    """Gap records (gapno, n_run, pos, scaffold id, gap index, insert, bases)."""
    rlen, flank = opts["read_len"], opts["flank"]
    insert = opts["insert"] if opts["paired"] else 0
    gaps_of = []        # per scaffold: (gapno, gap index, left end, right start, n_run)
    gapno = 0
    for sc in scaffolds:
        entry = []
        for gi, (_, nrun) in enumerate(sc["gaps"]):
            left_end = sc["starts"][gi] + sc["contigs"][gi]
            entry.append((gapno, gi, left_end, sc["starts"][gi + 1], nrun))
            gapno += 1
        gaps_of.append(entry)
    records = []
    for serial, members in enumerate(reads):
        for si, a, rev, bases in members:
            forward = revcomp(bases) if rev else bases
            for gno, gi, left_end, right_start, nrun in gaps_of[si]:
                lo, hi = min(left_end, right_start), max(left_end, right_start)
                if gno in readless or not (a < hi + flank and a + rlen > lo - flank):
                    continue
                pos = a - left_end if a < right_start else nrun + a - right_start
                records.append((gno, nrun, pos, scaffolds[si]["id"], gi, insert,
                                forward, serial))
    records.sort(key=lambda r: (r[0], r[2], r[7]))
    return records


def _write(path, text, compress=False):
    data = text.encode("ascii")
    if compress:
        data = gzip.compress(data, mtime=0)
    with open(path, "wb") as fh:
        fh.write(data)
    return path


def generate(outdir, layout=None, **options):
    """Writes a scenario into outdir and returns a dict describing it."""
    opts = resolve_options(layout, **options)
    seed = opts["seed"]
    genome_rng = _rng(seed, "genome")
    genome = read_genome(opts["genome"], genome_rng) if opts["genome"] else None
    target = len(genome) if genome is not None else opts["length"]

    if opts["scaffolds"] is None:
        layout = default_layout(_rng(seed, "layout"), opts["read_len"],
                                opts["contig_min"], opts["contig_max"], target)
    else:
        layout = opts["scaffolds"]
    layout = normalise_layout(layout)
    needed = sum(truth_length(s) for s in layout)
    if target is not None and target < needed:
        raise ValueError(f"genome has {target} bases, layout needs {needed}")
    if genome is None:
        genome = random_genome(genome_rng, needed, opts["gc"])
    scaffolds = build_scaffolds(layout, genome)

    # Read-less gaps: per-scaffold indexes plus global gap numbers or
    # [scaffold id, gap index] pairs from readless_gaps.
    gap_keys = [(sc["id"], gi) for sc in scaffolds for gi in range(len(sc["gaps"]))]
    readless = {gap_keys.index((sc["id"], gi)) for sc in scaffolds for gi in sc["readless"]}
    for entry in opts["readless_gaps"]:
        key = tuple(entry) if isinstance(entry, (list, tuple)) else None
        if key is not None and key not in gap_keys:
            raise ValueError(f"read-less gap {entry} does not exist")
        if key is None and not 0 <= int(entry) < len(gap_keys):
            raise ValueError(f"read-less gap {entry} does not exist")
        readless.add(gap_keys.index(key) if key is not None else int(entry))

    os.makedirs(outdir, exist_ok=True)
    width = opts["line_width"]
    files = {}
    files["truth"] = _write(os.path.join(outdir, "truth.fa"), "".join(
        fasta(f"scaffold{sc['id']}", sc["truth"], width) for sc in scaffolds))
    scaffold_text, contig_text = [], []
    for sc in scaffolds:
        parts = []
        for ci, (start, clen) in enumerate(zip(sc["starts"], sc["contigs"])):
            nrun = sc["gaps"][ci - 1][1] if ci else 0
            bases = sc["truth"][start:start + clen]
            parts.append("N" * nrun + bases)
            contig_text.append(f">scaffold{sc['id']}_{ci}\t{nrun}\n{bases}\n")
        scaffold_text.append(fasta(f"scaffold{sc['id']}", "".join(parts), width))
    files["scaffolds"] = _write(os.path.join(outdir, "scaffolds.fa"), "".join(scaffold_text))
    files["contigs"] = _write(os.path.join(outdir, "contigs.fa"), "".join(contig_text))

    reads = simulate_reads(scaffolds, opts, _rng(seed, "reads"))
    fastq = opts["format"] == "fastq"
    suffix = (".fq" if fastq else ".fa") + (".gz" if opts["gzip"] else "")
    mates = ["_1", "_2"] if opts["paired"] else [""]
    files["reads"] = []
    for m, mate in enumerate(mates):
        out = []
        for serial, members in enumerate(reads, 1):
            name = f"r{serial}/{m + 1}" if opts["paired"] else f"r{serial}"
            bases = members[m][3]
            out.append(f"@{name}\n{bases}\n+\n{'I' * len(bases)}\n" if fastq
                       else f">{name}\n{bases}\n")
        files["reads"].append(_write(os.path.join(outdir, f"reads{mate}{suffix}"),
                                     "".join(out), opts["gzip"]))

    records = place_reads(scaffolds, reads, opts, readless)
    if opts["shuffle"]:
        _rng(seed, "shuffle").shuffle(records)
    gap_text = "".join(">" + "\t".join(map(str, r[:6])) + f"\n{r[6]}\n" for r in records)
    files["gapreads"] = _write(os.path.join(outdir, "gapreads.fa"), gap_text)
    if opts["gapreads_gz"]:
        files["gapreads_gz"] = _write(os.path.join(outdir, "gapreads.fa.gz"),
                                      gap_text, compress=True)

    per_gap = [0] * len(gap_keys)
    for r in records:
        per_gap[r[0]] += 1
    gaps = []
    for gno, (sid, gi) in enumerate(gap_keys):
        sc = next(s for s in scaffolds if s["id"] == sid)
        t, nrun = sc["gaps"][gi]
        left_end = sc["starts"][gi] + sc["contigs"][gi]
        gaps.append({"gap": gno, "scaffold": sid, "gap_index": gi, "n_run": nrun,
                     "true_length": t,
                     "true_seq": sc["truth"][left_end:left_end + t] if t > 0 else "",
                     "left_len": sc["contigs"][gi], "right_len": sc["contigs"][gi + 1],
                     "reads": per_gap[gno], "readless": gno in readless})
    files["truth_tsv"] = _write(os.path.join(outdir, "truth.tsv"),
                                "#" + "\t".join(TSV_COLUMNS) + "\n" + "".join(
                                    "\t".join(str(g[c]) for c in TSV_COLUMNS) + "\n"
                                    for g in gaps))

    resolved = dict(opts, scaffolds=[{k: sc[k] for k in ("id", "contigs", "gaps", "readless")}
                                     for sc in scaffolds],
                    readless_gaps=sorted(readless))
    return {
        "outdir": outdir,
        "seed": seed,
        "options": resolved,
        "files": files,
        "scaffolds": [{"id": sc["id"], "contigs": sc["contigs"], "gaps": sc["gaps"],
                       "truth_length": len(sc["truth"])} for sc in scaffolds],
        "gaps": gaps,
        "n_reads": sum(len(m) for m in reads),
        "n_gap_records": len(records),
    }


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("outdir")
    p.add_argument("--layout", help="JSON file or inline JSON with the scenario")
    p.add_argument("--seed", type=int)
    p.add_argument("--genome", help="FASTA to take the truth from")
    p.add_argument("--length", type=int, help="length of the random genome")
    p.add_argument("--gc", type=float)
    p.add_argument("--contig-min", type=int)
    p.add_argument("--contig-max", type=int)
    p.add_argument("--read-len", type=int)
    p.add_argument("--coverage", type=float)
    p.add_argument("--single", dest="paired", action="store_const", const=False)
    p.add_argument("--insert", type=int)
    p.add_argument("--insert-sd", type=float)
    p.add_argument("--error", type=float, help="substitution rate per base")
    p.add_argument("--both-strands", action="store_const", const=True,
                   help="take fragments from both strands (default: forward)")
    p.add_argument("--format", choices=["fastq", "fasta"])
    p.add_argument("--gzip", action="store_const", const=True, help="gzip the read files")
    p.add_argument("--gapreads-gz", action="store_const", const=True,
                   help="also write gapreads.fa.gz")
    p.add_argument("--shuffle", action="store_const", const=True,
                   help="scatter the gap file records")
    p.add_argument("--flank", type=int, help="bases around a gap whose reads go into it")
    p.add_argument("--line-width", type=int)
    p.add_argument("--readless", dest="readless_gaps", type=int, nargs="+",
                   metavar="GAPNO", help="gap numbers that get no reads")
    args = vars(p.parse_args(argv))
    outdir, layout = args.pop("outdir"), args.pop("layout")
    try:
        info = generate(outdir, layout=layout, **args)
    except (ValueError, OSError) as err:
        p.exit(2, f"scenario: {err}\n")
    json.dump(info, sys.stdout, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
