#!/usr/bin/env python3
"""Sorts the true gaps by what the filled scaffolds hold in their place.

    classify_scaffolds.py truth.tsv scaffolds.fa filled.fa [gaps.tsv]

truth.tsv is the cutter's table (gap, scaffold, index, start, length,
sequence); scaffolds.fa the scaffolds as first cut, every gap an N run as long
as the truth; filled.fa the scaffolds after one or more runs of darv and vorn
(`>scaffold<id>` then the text; case is ignored). Unlike classify_fills.py
this needs no gap numbers, which change from run to run as filled gaps vanish:
each true gap is found again by the contig bases around it. Two anchors of
ANCHOR bases are taken MARGIN bases away from each side of the gap (so a
contig end that vorn trimmed or lengthened is judged too), and the text
between them is compared with the true text between them.

Verdicts: exact (the true text), partly (as long as the truth, every letter
that is not N equal to the truth, at least one N and one base in the gap),
unfilled (the gap still all N, the rest true), wrongly (anything else, also
an anchor that cannot be found). Prints the count of each per class (gaps up
to 500 bases, 501 to 1000, above 1000) and writes every gap's verdict to
gaps.tsv when given. Exits with 1 when a scaffold of the truth is missing.
"""

import re
import sys

ANCHOR = 50
MARGIN = 200
CLASSES = [("<=500", 1, 500), ("501-1000", 501, 1000), (">1000", 1001, None)]
VERDICTS = ["exact", "partly", "unfilled", "wrongly"]


def read_fasta(path):
    seqs = {}
    name = None
    parts = []
    with open(path) as fh:
        for line in fh:
            line = line.rstrip("\r\n")
            if line.startswith(">"):
                if name is not None:
                    seqs[name] = "".join(parts)
                # ">scaffold12", ">Scaffold12<TAB>len" and ">C12" all name scaffold 12.
                words = line[1:].split()
                m = re.match(r"(?:[Ss]caffold|C)(\d+)$", words[0] if words else "")
                name = int(m.group(1)) if m else line[1:]
                parts = []
            else:
                parts.append(line.strip().upper())
    if name is not None:
        seqs[name] = "".join(parts)
    return seqs


def read_truth(path):
    gaps = []
    with open(path) as fh:
        header = fh.readline().rstrip("\n").split("\t")
        for line in fh:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            gaps.append({"gap": int(row["gap"]), "scaffold": int(row["scaffold"]), "start": int(row["start"]),
                         "length": int(row["length"]), "seq": row["sequence"].upper()})
    gaps.sort(key=lambda g: (g["scaffold"], g["start"]))
    return gaps


def gap_class(length):
    for name, low, high in CLASSES:
        if length >= low and (high is None or length <= high):
            return name
    return CLASSES[0][0]


def nearest(text, pattern, expected, start=0):
    """Position of the occurrence of pattern in text (from start on) nearest to expected, or -1."""
    best = -1
    pos = text.find(pattern, start)
    while pos >= 0:
        if best < 0 or abs(pos - expected) < abs(best - expected):
            best = pos
        if pos > expected:
            break
        pos = text.find(pattern, pos + 1)
    return best


def verdict(found, truth_region, margin, length):
    if found == truth_region:
        return "exact"
    if len(found) != len(truth_region):
        return "wrongly"
    gap = found[margin:margin + length]
    if found[:margin] != truth_region[:margin] or found[margin + length:] != truth_region[margin + length:]:
        return "wrongly"
    if set(gap) == {"N"}:
        return "unfilled"
    if all(a == "N" or a == b for a, b in zip(gap, truth_region[margin:margin + length])):
        return "partly"
    return "wrongly"


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    truth = read_truth(argv[1])
    cut = read_fasta(argv[2])
    filled = read_fasta(argv[3])
    problems = []
    table = {name: dict.fromkeys(VERDICTS, 0) for name, _, _ in CLASSES}
    rows = []
    shift = {}  # per scaffold: where the filled text stands against the cut one
    for g in truth:
        sid, start, length = g["scaffold"], g["start"], g["length"]
        if sid not in cut or sid not in filled:
            problems.append(f"scaffold {sid} missing from {argv[2] if sid not in cut else argv[3]}")
            continue
        orig, text = cut[sid], filled[sid]
        lo, hi = start - MARGIN, start + length + MARGIN
        if lo - ANCHOR < 0 or hi + ANCHOR > len(orig):
            problems.append(f"gap {g['gap']}: too near its scaffold's end to be anchored")
            continue
        left, right = orig[lo - ANCHOR:lo], orig[hi:hi + ANCHOR]
        truth_region = orig[lo:start] + g["seq"] + orig[start + length:hi]
        d = shift.get(sid, 0)
        lpos = nearest(text, left, lo - ANCHOR + d)
        rpos = nearest(text, right, hi + d, lpos + ANCHOR) if lpos >= 0 else -1
        if lpos < 0 or rpos < 0:
            v, found_len = "wrongly", ""
        else:
            found = text[lpos + ANCHOR:rpos]
            v = verdict(found, truth_region, MARGIN, length)
            found_len = len(found) - 2 * MARGIN
            shift[sid] = rpos - hi
        cls = gap_class(length)
        table[cls][v] += 1
        rows.append((g["gap"], sid, start, length, cls, found_len, v))

    if len(argv) == 5:
        with open(argv[4], "w") as out:
            out.write("gap\tscaffold\tstart\ttrue_length\tclass\tfound_length\tverdict\n")
            for row in rows:
                out.write("\t".join(str(x) for x in row) + "\n")

    print(f"{'class':<9} {'gaps':>5} " + " ".join(f"{v:>9}" for v in VERDICTS))
    total = dict.fromkeys(VERDICTS, 0)
    for name, _, _ in CLASSES:
        counts = table[name]
        for v in VERDICTS:
            total[v] += counts[v]
        print(f"{name:<9} {sum(counts.values()):>5} " + " ".join(f"{counts[v]:>9}" for v in VERDICTS))
    print(f"{'all':<9} {sum(total.values()):>5} " + " ".join(f"{total[v]:>9}" for v in VERDICTS))
    for p in problems:
        print("problem:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
