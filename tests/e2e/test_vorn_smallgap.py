"""Small gaps (no longer than the read length) filled from the reads that
cross them, on generated scenarios with a known truth."""

import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenario  # noqa: E402
import e2e_common  # noqa: E402
from e2e_common import VORN, filled_scaffolds, gap_records, read_fasta, scaffold_id, worker_logs  # noqa: E402


def layout(seed, read_len, scaffolds=4, gaps=8):
    """Scaffolds of small gaps: true sizes from -30 to the read length, the N
    run equal to the truth (1 or 10 N for zero and negative sizes)."""
    rng = random.Random(seed)
    out = []
    for _ in range(scaffolds):
        gs = []
        for k in range(gaps):
            # each scaffold holds a zero-size and an overlapping gap too
            t = [0, -rng.randint(5, 30)][k] if k < 2 else rng.randint(-30, read_len)
            gs.append([t, t if t > 0 else rng.choice([1, 10])])
        rng.shuffle(gs)
        out.append({"contigs": [rng.randint(600, 1000) for _ in range(gaps + 1)], "gaps": gs})
    return out


def run(tmp, read_len, error, seed):
    scen = scenario.generate(os.path.join(tmp, "s"), layout={"scaffolds": layout(seed, read_len)},
                             seed=seed, coverage=30, read_len=read_len, error=error)
    out = os.path.join(tmp, "out")
    os.mkdir(out)
    p = e2e_common.run(VORN, ["-g", scen["files"]["gapreads"], "-c", scen["files"]["contigs"], "-o", out,
                              "-r", read_len])
    assert p.returncode == 0, p.stderr
    records = {gap: (f[1], f[5], f[6], fill) for gap, (f, fill) in gap_records(p.stdout).items()}
    truths = read_fasta(scen["files"]["truth"], key=scaffold_id)
    return scen, records, filled_scaffolds(out), truths, worker_logs(out), p.stderr


class SmallGaps(unittest.TestCase):
    def check(self, read_len, error, seed, always_filled):
        with tempfile.TemporaryDirectory() as tmp:
            scen, records, texts, truths, log, err = run(tmp, read_len, error, seed)
        kinds = {"exact": 0, "joined": 0, "fallback": 0}
        for g in scen["gaps"]:
            real, left_len, _, fill = records[g["gap"]]
            t = g["true_length"]
            with self.subTest(gap=g["gap"], true_length=t):
                if fill == "":
                    # Abutting contigs keep the record field at 0; overlapping
                    # ones report minus the overlap and lose it from the left.
                    self.assertEqual(real, min(t, 0))
                    self.assertEqual(left_len, g["left_len"] + min(t, 0))
                    kinds["joined"] += 1
                elif set(fill) == {"N"}:
                    self.assertEqual(fill, "N" * g["n_run"])
                    kinds["fallback"] += 1
                else:
                    self.assertEqual(fill, g["true_seq"])  # a fill is never a guess
                    self.assertEqual(real, t)
                    kinds["exact"] += 1
                if 0 <= t <= always_filled:
                    self.assertNotIn("N", fill)
        # A scaffold without a fall-back is the truth, fills in lower case.
        for sc in scen["scaffolds"]:
            gaps = [g for g in scen["gaps"] if g["scaffold"] == sc["id"]]
            if all(set(records[g["gap"]][3]) != {"N"} for g in gaps):
                self.assertEqual(texts[sc["id"]].upper(), truths[sc["id"]])
        self.assertGreaterEqual(kinds["exact"], 3)
        self.assertGreaterEqual(kinds["joined"], 4)
        if kinds["fallback"]:
            self.assertIn("Treat the gap as middle size gap!\n", log)
        # Statistics: every gap has reads; filled = exact + joined, all fully.
        filled = kinds["exact"] + kinds["joined"]
        total = len(scen["gaps"])
        total_len = sum(g["n_run"] for g in scen["gaps"])
        fill_len = sum(len(records[g["gap"]][3]) for g in scen["gaps"]
                       if set(records[g["gap"]][3]) != {"N"})
        ratio = "%g" % (int(filled * 10000.0 / total) / 100.0)
        self.assertIn(f"\n{total}\t{total_len}\t0\t{filled}\t{ratio}\t{fill_len}\t{filled}\t100\t"
                      f"{total - filled}\n", err)
        return kinds

    def test_error_free_reads(self):
        self.check(100, 0.0, 1, always_filled=25)

    def test_reads_with_substitutions(self):
        self.check(100, 0.01, 2, always_filled=20)

    def test_longer_reads(self):
        self.check(150, 0.0, 3, always_filled=60)


if __name__ == "__main__":
    unittest.main()
