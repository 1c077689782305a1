"""The worker's choice of fill strategy by the gap's length, on both sides of
each bound: up to ReadLen (100) bases the small-gap strategy, from 1500 the
large-gap strategy, the middle-gap strategy between."""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402
import scenario  # noqa: E402
from e2e_common import VORN  # noqa: E402

SMALL = "Filling small gap using Small gap assemble\t"
MIDDLE = "Treat the gap as middle size gap!\n"
LARGE = "Treat as big size gap \n"


def per_gap_logs(text):
    """The log split at each "fill gap<id>" line: gap id -> its lines."""
    parts = re.split(r"^fill gap(\d+)\tlength is: \d+\n", text, flags=re.M)
    return {int(parts[i]): parts[i + 1] for i in range(1, len(parts) - 1, 2)}


class StrategyChoice(unittest.TestCase):
    def test_length_bounds(self):
        lengths = [100, 101, 1499, 1500]
        layout = [{"contigs": [1500, 1500], "gaps": [[n, n]]} for n in lengths]
        with tempfile.TemporaryDirectory() as tmp:
            s = scenario.generate(os.path.join(tmp, "s"), layout={"scaffolds": layout}, seed=11, read_len=100,
                                  coverage=20, paired=False, error=0.0)
            out = os.path.join(tmp, "out")
            os.mkdir(out)
            p = e2e_common.run(VORN, ["-g", s["files"]["gapreads"], "-c", s["files"]["contigs"], "-o", out,
                                      "-t", "1", "-r", "100"])
            self.assertEqual(p.returncode, 0, p.stderr)
            logs = per_gap_logs(e2e_common.worker_logs(out))
        by_length = {g["n_run"]: g["gap"] for g in s["gaps"]}
        expected = {100: SMALL, 101: MIDDLE, 1499: MIDDLE, 1500: LARGE}
        for length, marker in expected.items():
            with self.subTest(length=length):
                text = logs[by_length[length]]
                self.assertTrue(text.startswith(marker) or marker == SMALL and SMALL in text, text[:200])
                others = [m for m in (SMALL, MIDDLE, LARGE) if m != marker]
                if marker == SMALL:
                    others.remove(MIDDLE)  # the small-gap strategy may fall back to the middle one
                for other in others:
                    self.assertNotIn(other, text)


if __name__ == "__main__":
    unittest.main()
