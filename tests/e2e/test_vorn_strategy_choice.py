"""The worker's choice of fill strategy by the gap's length, on both sides of
each bound: up to ReadLen (100) bases the small-gap strategy, from 1500 the
large-gap strategy, the middle-gap strategy between."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import scenario  # noqa: E402

VORN = os.environ.get("VORN") or os.path.join(HERE, "..", "..", "build", "bin", "vorn")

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
            p = subprocess.run([VORN, "-g", s["files"]["gapreads"], "-c", s["files"]["contigs"], "-o", out,
                                "-t", "1", "-r", "100"], capture_output=True, text=True, timeout=600)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(os.path.join(out, "Log", "log.thread1")) as fh:
                logs = per_gap_logs(fh.read())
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
