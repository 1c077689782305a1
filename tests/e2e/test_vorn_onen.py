"""Read-less gaps of a single N: vorn joins the two contigs when their edges
overlap and empties a contig that lies inside its neighbour's edge."""

import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import VORN, filled_scaffolds, run, worker_logs  # noqa: E402


def rand(rng, n):
    return "".join(rng.choice("ACGT") for _ in range(n))


def run_vorn(scaffolds):
    """scaffolds: {id: [(front N run, contig), ...]}. Returns (scaffold texts,
    log text, stderr)."""
    tmp = tempfile.TemporaryDirectory()
    d = tmp.name
    with open(os.path.join(d, "contigs.fa"), "w") as fh:
        for sid, contigs in sorted(scaffolds.items()):
            for i, (front, seq) in enumerate(contigs):
                fh.write(f">scaffold{sid}_{i}\t{front}\n{seq}\n")
    open(os.path.join(d, "gapreads.fa"), "w").close()
    out = os.path.join(d, "out")
    os.mkdir(out)
    p = run(VORN, ["-g", os.path.join(d, "gapreads.fa"), "-c", os.path.join(d, "contigs.fa"), "-o", out])
    assert p.returncode == 0, p.stderr
    texts, log = filled_scaffolds(out), worker_logs(out)
    tmp.cleanup()
    return texts, log, p.stderr


class OneNJoin(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        rng = random.Random(5)
        a0 = rand(rng, 600)
        a1 = a0[-20:] + rand(rng, 480)          # edges overlap by 20
        b0 = rand(rng, 150)
        b1 = b0 + rand(rng, 300)                # the short left contig lies inside the right edge
        c0 = rand(rng, 400)
        c1 = c0[-20:] + rand(rng, 380)          # overlap, but three N: never joined
        d0 = rand(rng, 1000)
        d1 = d0[-150:]                          # inside the left edge: emptied ...
        d2 = d1[-20:] + rand(rng, 500)          # ... so the next single N has no edge to align
        e0 = rand(rng, 800)
        e1 = e0[-220:] + rand(rng, 300)         # overlap beyond the 200-base edges
        f0 = rand(rng, 500)
        f1 = rand(rng, 500)                     # no similarity
        cls.seqs = dict(a0=a0, a1=a1, b1=b1, c0=c0, c1=c1, d0=d0, d2=d2, e0=e0, e1=e1, f0=f0, f1=f1)
        cls.texts, cls.log, cls.err = run_vorn({
            1: [(0, a0), (1, a1)],
            2: [(0, b0), (1, b1)],
            3: [(0, c0), (3, c1)],
            4: [(0, d0), (1, d1), (1, d2)],
            5: [(0, e0), (1, e1)],
            6: [(0, f0), (1, f1)],
        })

    def test_scaffold_texts(self):
        s = self.seqs
        cases = [
            (1, s["a0"][:-20] + s["a1"]),        # left contig trimmed by the overlap
            (2, s["b1"]),                        # left contig emptied
            (3, s["c0"] + "NNN" + s["c1"]),
            (4, s["d0"] + "N" + s["d2"]),
            # The edges agree over their whole 200 bases, so the alignment
            # reads as containment and the gap keeps its N.
            (5, s["e0"] + "N" + s["e1"]),
            (6, s["f0"] + "N" + s["f1"]),
        ]
        for sid, expect in cases:
            with self.subTest(scaffold=sid):
                self.assertEqual(self.texts[sid], expect)

    def test_log_lines(self):
        for line in ["One N gap check, 200\t200\n", "MinusOneNGap1 with check read number: 0\n",
                     "One N gap check, 150\t150\n", "Before edge is included in after edge!\n",
                     "After edge is included in before edge!\n", "One N gap check, 0\t0\n",
                     "no read of the gap, before contig size: 400\tafter contig size: 400\n"]:
            self.assertIn(line, self.log)
        self.assertEqual(self.log.count("One N gap check"), 6)  # the three-N gap is not checked

    def test_statistics(self):
        lines = self.err.splitlines()
        row = lines[lines.index("totalGapNum\ttotalGapLen\tnoReadGap\tfillGapNum\tfillGapRatio\tfillLen"
                                "\tfullFillNum\tfullFillRatio\tunfullfillNum") + 1]
        # 7 read-less gaps; 3 joined (overlap, two containments), each adding 1
        # to fillLen. Joined read-less gaps count as fully filled but not as
        # gaps with reads, so unfullfillNum (gaps with reads minus fully
        # filled) goes negative.
        self.assertEqual(row, "0\t0\t7\t3\t0\t3\t3\t100\t-3")


if __name__ == "__main__":
    unittest.main()
