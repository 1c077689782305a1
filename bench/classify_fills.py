#!/usr/bin/env python3
"""Sorts vorn's gap fills against the true gaps.

    classify_fills.py truth.tsv scaffolds.fa.gapsinfo gapseq.fa [fills.tsv]

truth.tsv holds one line per cut gap (gap, scaffold, index, start, length,
sequence), gap being the number darv gives it: gaps are numbered from 0 over
the whole scaffold file, in file order and left to right. gapsinfo is darv's
per-gap summary (its gap numbers and lengths must agree with the truth, and it
tells how many reads each gap got). gapseq.fa is vorn's standard output: one
record per gap with reads, `>gap<number>` followed by the scaffold and the gap's
index in it, then the fill; a gap without reads has no record.

Prints, per gap class (small: up to the read length 100, middle: 101 to 1499,
large: 1500 and more), the gaps filled exactly, partly (as long as the truth,
every base that is not N equal to the truth, at least one N and one base),
unfilled (all N), wrongly (anything else) and those without reads. Writes the
verdict of every gap to fills.tsv when given. Exits with 1 when the files do
not fit together.
"""

import sys

READ_LEN = 100
CLASSES = [("small", 1, READ_LEN), ("middle", READ_LEN + 1, 1499), ("large", 1500, None)]
VERDICTS = ["exact", "partly", "unfilled", "wrongly", "no_reads"]


def gap_class(length):
    for name, low, high in CLASSES:
        if length >= low and (high is None or length <= high):
            return name
    return "small"  # zero and negative sizes are small gaps too


def read_truth(path):
    gaps = {}
    with open(path) as fh:
        header = fh.readline().rstrip("\n").split("\t")
        for line in fh:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            gaps[int(row["gap"])] = {
                "scaffold": int(row["scaffold"]),
                "index": int(row["index"]),
                "length": int(row["length"]),
                "seq": row["sequence"].upper(),
            }
    return gaps


def read_gapsinfo(path):
    """darv's summary: `>id<TAB>contigs<TAB>gaps`, then per gap its number,
    length, reads, left and right contig lengths."""
    gaps = {}
    scaffold = None
    index = 0
    with open(path) as fh:
        for line in fh:
            f = line.rstrip("\n").split("\t")
            if line.startswith(">"):
                scaffold = f[0][1:]
                index = 0
                continue
            gaps[int(f[0])] = {"scaffold": scaffold, "index": index, "length": int(f[1]), "reads": int(f[2])}
            index += 1
    return gaps


def read_records(path, problems):
    records = {}
    with open(path) as fh:
        lines = fh.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) % 2:
        problems.append(f"{path}: odd number of lines ({len(lines)})")
    for head, fill in zip(lines[0::2], lines[1::2]):
        f = head.split("\t")
        if len(f) != 7 or not f[0].startswith(">gap") or not f[3].startswith("scaffold"):
            problems.append(f"unexpected record header: {head!r}")
            continue
        number = int(f[0][len(">gap"):])
        if number in records:
            problems.append(f"gap {number} has two records")
        records[number] = {
            "real": int(f[1]),
            "length": int(f[2]),
            "scaffold": int(f[3][len("scaffold"):]),
            "index": int(f[4]),
            "fill": fill,
        }
    return records


def verdict(fill, truth):
    fill = fill.upper()
    if fill == truth:
        return "exact"
    if fill and set(fill) == {"N"}:
        return "unfilled"
    if len(fill) == len(truth) and "N" in fill and all(a == "N" or a == b for a, b in zip(fill, truth)):
        return "partly"
    return "wrongly"


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    problems = []
    truth = read_truth(argv[1])
    info = read_gapsinfo(argv[2])
    records = read_records(argv[3], problems)

    # darv must have numbered the gaps as the cutter did.
    for number, g in sorted(truth.items()):
        d = info.get(number)
        if d is None:
            problems.append(f"gap {number}: not in darv's summary")
        elif (d["scaffold"], d["index"], d["length"]) != (str(g["scaffold"]), g["index"], g["length"]):
            problems.append(f"gap {number}: darv has scaffold {d['scaffold']} index {d['index']} length "
                            f"{d['length']}, the truth scaffold {g['scaffold']} index {g['index']} "
                            f"length {g['length']}")
    for number in sorted(set(info) - set(truth)):
        problems.append(f"gap {number}: in darv's summary, not in the truth")
    for number in sorted(set(records) - set(truth)):
        problems.append(f"gap {number}: vorn record for a gap that was not cut")

    table = {name: dict.fromkeys(VERDICTS, 0) for name, _, _ in CLASSES}
    rows = []
    for number, g in sorted(truth.items()):
        cls = gap_class(g["length"])
        reads = info.get(number, {}).get("reads", 0)
        r = records.get(number)
        if r is None:
            v = "no_reads"
            if reads:
                problems.append(f"gap {number}: {reads} reads placed by darv but no vorn record")
        else:
            if (r["scaffold"], r["index"], r["length"]) != (g["scaffold"], g["index"], g["length"]):
                problems.append(f"gap {number}: vorn's record names scaffold {r['scaffold']} index "
                                f"{r['index']} length {r['length']}, the truth scaffold {g['scaffold']} "
                                f"index {g['index']} length {g['length']}")
            if reads == 0:
                problems.append(f"gap {number}: vorn record but no read placed by darv")
            v = verdict(r["fill"], g["seq"])
        table[cls][v] += 1
        rows.append((number, cls, g["length"], reads, "" if r is None else r["real"],
                     "" if r is None else len(r["fill"]),
                     "" if r is None else r["fill"].upper().count("N"), v))

    if len(argv) == 5:
        with open(argv[4], "w") as out:
            out.write("gap\tclass\ttrue_length\treads\treal_length\tfill_length\tfill_N\tverdict\n")
            for row in rows:
                out.write("\t".join(str(x) for x in row) + "\n")

    print(f"{'class':<8} {'sizes':>10} {'gaps':>5} " + " ".join(f"{v:>9}" for v in VERDICTS))
    total = dict.fromkeys(VERDICTS, 0)
    for name, low, high in CLASSES:
        lengths = [g["length"] for g in truth.values() if gap_class(g["length"]) == name]
        sizes = f"{min(lengths)}-{max(lengths)}" if lengths else "-"
        counts = table[name]
        for v in VERDICTS:
            total[v] += counts[v]
        print(f"{name:<8} {sizes:>10} {len(lengths):>5} " + " ".join(f"{counts[v]:>9}" for v in VERDICTS))
    print(f"{'all':<8} {'':>10} {len(truth):>5} " + " ".join(f"{total[v]:>9}" for v in VERDICTS))
    for p in problems:
        print("problem:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
