"""darv and vorn under an address-space limit: whatever runs out of memory,
on the main thread or on a worker, the run ends with the memory status of
the README and a line naming what could not be allocated, never with an
abort; and a vorn -r whose block k-mer set could not be addressed is refused
before any file is read."""

import gzip
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402
from e2e_common import DARV, EXAMPLES, VORN, write_text  # noqa: E402

MB = 1 << 20

# What darv may name when memory runs out, and the status of each.
DARV_STATUS = {
    "memory": 1,
    "the k-mer index": 1,
    "the library list": 1,
    "the scaffold list": 1,
    "the contigs of the scaffolds": 2,
    "the per-gap counts": 2,
    "the worker state": 2,
    "the read batch": 2,
    "the gap read records of worker": 2,
    "the per-gap summary": 2,
}


def limited(megabytes):
    def apply():
        limit = megabytes * MB
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    return apply


def run(program, args, megabytes=None, cwd=None, timeout=300):
    """The program run under an address-space limit of `megabytes` (none when not given)."""
    return e2e_common.run(program, args, timeout=timeout, cwd=cwd,
                          preexec_fn=limited(megabytes) if megabytes else None)


def write_gz_parts(path, parts):
    """Writes the byte strings of `parts`; (byte, n) writes n MiB of that
    byte, streamed so that no file's content is held in memory whole."""
    with gzip.open(path, "wb", compresslevel=1) as fh:
        for part in parts:
            if isinstance(part, tuple):
                block = part[0] * MB
                for _ in range(part[1]):
                    fh.write(block)
            else:
                fh.write(part)


@unittest.skipIf(os.environ.get("GAPFILL_SANITIZE") == "1",
                 "sanitizer builds reserve far more address space than any limit used here")
class MemoryShortage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="oom_")
        for name in ("scaffolds.fa", "contigs.fa", "gapreads.fa.gz", "reads_1.fq.gz", "reads_2.fq.gz"):
            shutil.copy(os.path.join(EXAMPLES, name), cls.tmp)
        cls.lib = write_text(cls.tmp, "lib.cfg",
                             f"[LIB]\navg_ins=400\nq1={cls.path('reads_1.fq.gz')}\nq2={cls.path('reads_2.fq.gz')}\n")
        # A pair whose first file holds one read of 200 MiB: the batch cannot
        # hold it while the second file is read on its own thread.
        write_gz_parts(cls.path("long_1.fq.gz"), [b"@r1\n", (b"A", 200), b"\n+\n", (b"I", 200), b"\n"])
        write_gz_parts(cls.path("long_2.fq.gz"), [b"@r1\nACGTACGTAC\n+\nIIIIIIIIII\n"])
        write_text(cls.tmp, "long.cfg",
                   f"[LIB]\navg_ins=400\nq1={cls.path('long_1.fq.gz')}\nq2={cls.path('long_2.fq.gz')}\n")
        # Gap read files: one read too long to hold, and eight reads of 40
        # MiB that fit one by one but not all together (the file is read
        # once and its records are kept until they are placed).
        header = b">1\t100\t0\t1\t0\t400\n"
        write_gz_parts(cls.path("huge.fa.gz"), [header, (b"A", 200), b"\n"])
        write_gz_parts(cls.path("many.fa.gz"), [header, (b"C", 40), b"\n"] * 8)
        write_text(cls.tmp, "ctg.fa",
                   ">scaffold1_0\t0\n" + "ACGT" * 50 + "\n>scaffold1_1\t100\n" + "TTGCA" * 40 + "\n")
        cls.n = 0

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    @classmethod
    def path(cls, name):
        return os.path.join(cls.tmp, name)

    def fresh(self):
        MemoryShortage.n += 1
        d = self.path(f"run{self.n}")
        os.mkdir(d)
        return d

    def darv(self, lib, extra, megabytes):
        d = self.fresh()
        shutil.copy(self.path("scaffolds.fa"), os.path.join(d, "s.fa"))
        return run(DARV, ["-l", lib, "-s", "s.fa", "-o", "gr.fa"] + extra, megabytes, cwd=d)

    def vorn(self, gaps, contigs, extra, megabytes):
        return run(VORN, ["-g", gaps, "-c", contigs, "-o", self.fresh()] + extra, megabytes)

    def assert_named(self, res, status, *texts):
        self.assertEqual(res.returncode, status, res.stderr[-2000:])
        self.assertIn("Out of memory!", res.stderr)
        for text in texts:
            self.assertIn(text, res.stderr)

    def test_each_phase_ends_with_its_status_and_names_what_could_not_be_allocated(self):
        cases = [
            # program, args, limit (MiB), status, texts
            ("darv", (self.lib, ["-m", "4000000000"]), 1000, 1,
             ["Function: init_hashset", "Cannot allocate the k-mer index\n"]),
            ("darv", (self.path("long.cfg"), ["-t", "2"]), 300, 2,
             ["Cannot allocate the read batch (" + self.path("long_1.fq.gz") + ")"]),
            ("darv", (self.path("long.cfg"), ["-t", "1"]), 300, 2,
             ["Cannot allocate the read batch (" + self.path("long_1.fq.gz") + ")"]),
            ("vorn", (self.path("huge.fa.gz"), self.path("ctg.fa"), []), 250, 1,
             ["Cannot allocate the gap reads (" + self.path("huge.fa.gz") + ")"]),
            ("vorn", (self.path("many.fa.gz"), self.path("ctg.fa"), []), 250, 1,
             ["Cannot allocate the gap reads (" + self.path("many.fa.gz") + ")"]),
            ("vorn", (self.path("gapreads.fa.gz"), self.path("contigs.fa"), ["-r", "10000000", "-t", "2"]), 2000, 1,
             ["Cannot allocate the k-mer set of gap ", "sized for reads of up to 10000000 bases (-r 10000000)"]),
            # A load factor above the bound that is refused at once, but so
            # small that the set, growing for its first k-mer, asks for more
            # than the limit: -f and the size are named.
            ("darv", (self.lib, ["-f", "1e-9"]), 1000, 1,
             ["Function: enlarge_hashset", "Cannot allocate the k-mer index: 1073758957 slots (17448583068 bytes) "
              "for load factor -f 1e-09\n"]),
            ("vorn", (self.path("gapreads.fa.gz"), self.path("contigs.fa"), ["-f", "1e-9"]), 1000, 1,
             ["Cannot allocate the k-mer set of gap 0: 1084075667 slots (26288834926 bytes) for load factor "
              "-f 1e-09\n"]),
        ]
        for program, args, megabytes, status, texts in cases:
            with self.subTest(program=program, args=args, limit=megabytes):
                res = self.darv(*args, megabytes) if program == "darv" else self.vorn(*args, megabytes)
                self.assert_named(res, status, *texts)

    def test_a_read_length_whose_block_set_cannot_be_addressed_is_refused_before_reading(self):
        missing = self.path("no_such_file")
        for value in ("200000000", "2147483647"):
            with self.subTest(r=value):
                res = run(VORN, ["-g", missing, "-c", missing + "2", "-r", value, "-o", self.fresh()])
                self.assertEqual(res.returncode, 255, res.stderr)
                self.assertIn(f"The max read length (-r {value}) is too large", res.stderr)
                self.assertNotIn("no_such_file", res.stderr)
        # The largest value that is accepted at -k 31 still runs.
        res = self.vorn(self.path("gapreads.fa.gz"), self.path("contigs.fa"), ["-r", "88557408"], 2000)
        self.assertNotIn("is too large", res.stderr)

    def test_no_limit_ends_in_an_abort_on_any_thread(self):
        """A sweep of limits and thread counts over the bundled example: every
        run ends normally, or with a memory message whose status matches what
        it names, or because a worker thread could not be started; never with
        a signal. Runs slowed down by memory pressure past the timeout show
        nothing about the exit and are left out."""
        named = 0
        # vorn slows down a lot just short of the memory it needs (the
        # allocator falls back to mapping every block): it is swept only
        # where it runs out early.
        points = [("darv", mb, t) for mb in (24, 36, 48) for t in (1, 2, 4)]
        points += [("vorn", mb, t) for mb in (16, 24) for t in (2, 4)]
        for program, megabytes, threads in points:
            try:
                if program == "darv":
                    res = self.darv(self.lib, ["-t", threads], megabytes)
                else:
                    res = run(VORN, ["-g", self.path("gapreads.fa.gz"), "-c", self.path("contigs.fa"),
                                     "-t", threads, "-o", self.fresh()], megabytes, timeout=60)
            except subprocess.TimeoutExpired:
                continue
            where = f"{program} -t {threads} at {megabytes} MiB"
            self.assertGreaterEqual(res.returncode, 0, where + "\n" + res.stderr[-2000:])
            self.assertNotIn("terminate called", res.stderr, where)
            if res.returncode == 0:
                continue
            if "Can't create thread" in res.stderr:
                self.assertEqual(res.returncode, 1, where)
                continue
            m = re.search(r"^Cannot allocate (.*)$", res.stderr, re.M)
            self.assertIsNotNone(m, where + "\n" + res.stderr[-2000:])
            self.assertIn("Out of memory!", res.stderr, where)
            named += 1
            if program == "vorn":
                self.assertEqual(res.returncode, 1, where)
            else:
                what = re.sub(r" \(.*\)$| \d+$", "", m.group(1))
                self.assertIn(what, DARV_STATUS, where)
                self.assertEqual(res.returncode, DARV_STATUS[what], where + ": " + m.group(0))
        self.assertGreater(named, 0)


if __name__ == "__main__":
    unittest.main()
