"""Middle and large gaps filled end to end on generated scenarios with a known
truth: exact fills, overlapping and abutting contigs, unbridged gaps, read
screens, large gaps from one side and in two blocks, refusals, a tandem
repeat, and the same result at one and at four threads."""

import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenario  # noqa: E402
from e2e_common import VORN, filled_scaffolds, gap_records, read_fasta, run, worker_logs  # noqa: E402


def write_gapreads(path, records):
    """records: (gapno, nrun, pos, scaffold, gapidx, seq)."""
    with open(path, "w") as fh:
        for gapno, nrun, pos, sid, gi, seq in records:
            fh.write(f">{gapno}\t{nrun}\t{pos}\t{sid}\t{gi}\t0\n{seq}\n")


def rewrite_gapreads(s, tmp, name, change):
    """A copy of the scenario's gap read file in which every read goes through
    change(pos, seq): None drops it, a string replaces it, a list repeats it."""
    with open(s["files"]["gapreads"]) as fh:
        rows = fh.read().split("\n")
    out = []
    for head, seq in zip(rows[0::2], rows[1::2]):
        f = head[1:].split("\t")
        got = change(int(f[2]), seq)
        for new in ([] if got is None else [got] if isinstance(got, str) else got):
            out.append((int(f[0]), int(f[1]), int(f[2]), int(f[3]), int(f[4]), new))
    path = os.path.join(tmp, name)
    write_gapreads(path, out)
    return path


def run_vorn(tmp, gapreads, contigs, threads=1, tag="out"):
    out = os.path.join(tmp, tag)
    os.mkdir(out)
    p = run(VORN, ["-g", gapreads, "-c", contigs, "-o", out, "-t", threads, "-r", "100"], timeout=600)
    assert p.returncode == 0, p.stderr
    records = {gap: (f[1], f[5], fill) for gap, (f, fill) in gap_records(p.stdout).items()}
    return records, filled_scaffolds(out, threads), worker_logs(out, threads), p.stderr


def scen(tmp, gaps, seed=5, contig=1500, **opts):
    """One scaffold per gap: [true_length, n_run]."""
    layout = [{"contigs": [contig, contig], "gaps": [g]} for g in gaps]
    opts.setdefault("coverage", 40)
    opts.setdefault("paired", False)
    return scenario.generate(os.path.join(tmp, "s"), layout={"scaffolds": layout}, seed=seed,
                             read_len=100, **opts)


def truth_of(s):
    return read_fasta(s["files"]["truth"], key=lambda h: h.split("\t")[0])


class MiddleGaps(unittest.TestCase):
    def test_fills_and_joins(self):
        gaps = [[200, 200], [350, 350], [-40, 200], [0, 150]]
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, gaps, error=0.0)
            records, texts, log, _ = run_vorn(tmp, s["files"]["gapreads"], s["files"]["contigs"])
            truths = truth_of(s)
        by = {g["gap"]: g for g in s["gaps"]}
        for no, g in by.items():
            real, left_len, fill = records[no]
            t = g["true_length"]
            with self.subTest(gap=no, true_length=t):
                if t > 0:
                    self.assertEqual(fill.upper(), g["true_seq"])
                    self.assertEqual(real, t)
                else:
                    self.assertEqual(fill, "")
                    self.assertEqual(real, min(t, 0))
                    self.assertEqual(left_len, g["left_len"] + min(t, 0))
        for sid, text in texts.items():
            self.assertEqual(text.upper(), truths[f"scaffold{sid}"])
        self.assertIn("Treat the gap as middle size gap!\n", log)

    def test_unbridged_gap_keeps_its_length(self):
        # Reads only near both edges of a 400-base gap: the middle 200 bases
        # are covered by no read.
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, [[400, 400]], coverage=40)
            g = s["gaps"][0]
            path = rewrite_gapreads(s, tmp, "edges.fa",
                                    lambda pos, seq: seq if pos + len(seq) <= 150 or pos >= 250 else None)
            records, _, _, _ = run_vorn(tmp, path, s["files"]["contigs"])
        real, _, fill = records[g["gap"]]
        self.assertEqual(len(fill), 400)
        self.assertIn("N", fill)
        head = fill.split("N")[0]
        tail = fill.split("N")[-1]
        self.assertGreaterEqual(len(head), 40)
        self.assertGreaterEqual(len(tail), 40)
        self.assertEqual(head.upper(), g["true_seq"][:len(head)])
        self.assertEqual(tail.upper(), g["true_seq"][len(g["true_seq"]) - len(tail):])

    def test_screened_reads_and_overlapping_contigs(self):
        # Every read holds an N: none passes the screen; the contigs overlap by 40.
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, [[-40, 200]])
            g = s["gaps"][0]
            path = rewrite_gapreads(s, tmp, "screened.fa", lambda pos, seq: seq[:50] + "N" + seq[51:])
            records, _, _, _ = run_vorn(tmp, path, s["files"]["contigs"])
        real, left_len, fill = records[g["gap"]]
        self.assertEqual(fill, "")
        self.assertEqual(real, -40)
        self.assertEqual(left_len, g["left_len"] - 40)

    def test_refusal_of_too_many_reads(self):
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, [[300, 300]], coverage=10)
            g = s["gaps"][0]
            with open(s["files"]["gapreads"]) as fh:
                rows = fh.read().split("\n")
            base = [(r[0], r[1]) for r in zip(rows[0::2], rows[1::2])][0]
            path = os.path.join(tmp, "many.fa")
            with open(path, "w") as fh:
                for _ in range(2001):
                    fh.write(base[0] + "\n" + base[1] + "\n")
            records, _, log, _ = run_vorn(tmp, path, s["files"]["contigs"])
        self.assertEqual(records[g["gap"]][2], "N" * 300)
        self.assertIn(f"Too Many reads for gap{g['gap']}\t2001\t300\n", log)

    def test_tandem_repeat_gap(self):
        # (CA)60 in the middle of a 160-base gap between unique ends.
        rng = random.Random(3)
        left = "".join(rng.choice("ACGT") for _ in range(1520))
        right = "".join(rng.choice("ACGT") for _ in range(1520))
        genome = left + "CA" * 60 + right
        with tempfile.TemporaryDirectory() as tmp:
            gpath = os.path.join(tmp, "g.fa")
            with open(gpath, "w") as fh:
                fh.write(">g\n" + genome + "\n")
            s = scen(tmp, [[160, 160]], contig=1500, genome=gpath, coverage=40)
            records, _, log, _ = run_vorn(tmp, s["files"]["gapreads"], s["files"]["contigs"])
        self.assertIn("find the type 2", log)
        self.assertIn("TRGAP", log)


class LargeGaps(unittest.TestCase):
    def test_reads_from_one_side(self):
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, [[2000, 2000]], contig=3000, coverage=30)
            g = s["gaps"][0]
            path = rewrite_gapreads(s, tmp, "left.fa", lambda pos, seq: seq if pos + len(seq) <= 400 else None)
            records, texts, _, _ = run_vorn(tmp, path, s["files"]["contigs"])
        fill = records[g["gap"]][2]
        self.assertEqual(len(fill), 2000)
        known = fill.split("N")[0]
        self.assertGreater(len(known), 100)
        self.assertEqual(known, g["true_seq"][:len(known)].lower() if known.islower() else known)
        self.assertEqual(known.upper(), g["true_seq"][:len(known)])
        self.assertEqual(set(fill[len(known):]), {"N"})

    def test_two_blocks(self):
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, [[2000, 2000]], contig=3000, coverage=30)
            g = s["gaps"][0]
            path = rewrite_gapreads(s, tmp, "two.fa",
                                    lambda pos, seq: seq if pos + len(seq) <= 800 or pos >= 1200 else None)
            records, _, log, _ = run_vorn(tmp, path, s["files"]["contigs"])
        fill = records[g["gap"]][2]
        self.assertIn(f"block number of the gap {g['gap']}\t2\n", log)
        truth = g["true_seq"]
        for i, c in enumerate(fill):
            if c != "N" and i < len(truth):
                self.assertEqual(c.upper(), truth[i], f"offset {i}")

    def test_refusal_of_too_many_reads(self):
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, [[2000, 2000]], contig=3000, coverage=5)
            g = s["gaps"][0]
            with open(s["files"]["gapreads"]) as fh:
                rows = fh.read().split("\n")
            path = os.path.join(tmp, "many.fa")
            with open(path, "w") as fh:
                for _ in range(1001):
                    fh.write(rows[0] + "\n" + rows[1] + "\n")
            records, _, log, _ = run_vorn(tmp, path, s["files"]["contigs"])
        self.assertEqual(records[g["gap"]][2], "N" * 2000)
        self.assertIn(f"Too Many reads for the gap{g['gap']}\t1001\t2000\n", log)


class Threads(unittest.TestCase):
    def test_one_and_four_threads_agree(self):
        gaps = [[200, 200], [-30, 100], [0, 150], [60, 60], [400, 400], [2000, 2000], [700, 700], [150, 150]]
        with tempfile.TemporaryDirectory() as tmp:
            s = scen(tmp, gaps, contig=2500, coverage=30, error=0.005)
            r1, t1, _, _ = run_vorn(tmp, s["files"]["gapreads"], s["files"]["contigs"], 1, "one")
            r4, t4, _, _ = run_vorn(tmp, s["files"]["gapreads"], s["files"]["contigs"], 4, "four")
        self.assertEqual(r1, r4)
        self.assertEqual(t1, t4)


if __name__ == "__main__":
    unittest.main()
