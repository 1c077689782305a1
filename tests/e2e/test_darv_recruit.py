"""End-to-end checks of darv's read recruitment on generated scenarios with
a known truth: which reads land in which gap and at which position, every
kind of read file giving the same gap read file, several worker threads
giving the same records as one, the per-gap summary, the exit statuses of
the read input, and darv then vorn on the same files.

Runs the built binaries (env BIN_DIR, else ../../build/bin; vorn from env
VORN when set).

Run: BIN_DIR=build/bin python3 -m unittest -v test_darv_recruit  (from tests/e2e)
"""

import gzip
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402
import scenario  # noqa: E402
from e2e_common import (DARV, EXAMPLES, VORN, filled_scaffolds, open_text, read_contig_file, read_fasta,  # noqa: E402
                        read_reads, scaffold_id)

KMER = 31
READ_LEN = 100
HEAD = re.compile(r">(\d+)\t(\d+)\t(-?\d+)\t(\d+)\t(\d+)\t(\d+)")

# Gaps of every kind between contigs long enough to be indexed: N runs equal
# to the truth, longer and shorter than the truth, zero and negative sizes.
SINGLE_LAYOUT = [
    {"contigs": [800, 700, 900, 650], "gaps": [[50, 50], [250, 250], [300, 100]]},
    {"contigs": [900, 600, 1000, 700], "gaps": [[1600, 1600], [0, 10], [-25, 10]]},
    {"contigs": [750, 800], "gaps": [[40, 120]]},
]
# A short contig (150 bases, below twice the read length) between two gaps,
# the second longer than twice the read length: mates go across it.
PAIR_LAYOUT = [
    {"contigs": [800, 150, 900, 700], "gaps": [[60, 60], [300, 300], [80, 80]]},
    {"contigs": [900, 600, 1000], "gaps": [[0, 10], [-20, 10]]},
    {"contigs": [700, 800], "gaps": [[1500, 1500]]},
]


def run(args, cwd=None, timeout=300):
    return e2e_common.run(DARV, args, cwd=cwd, timeout=timeout)


def read_records(path):
    """Gap read file as [(gap, gap length, position, scaffold, front contig, insert, read)]."""
    with open_text(path) as fh:
        lines = fh.read().split("\n")
    assert lines[-1] == "", "the gap read file ends with a line end"
    out = []
    for head, seq in zip(lines[0:-1:2], lines[1:-1:2]):
        m = HEAD.fullmatch(head)
        assert m, head
        out.append(tuple(int(x) for x in m.groups()) + (seq,))
    assert 2 * len(out) == len(lines) - 1
    return out


def gap_geometry(scen):
    """Per gap number: scaffold id, gap index, N run, left contig start and
    end, right contig start and end, all in true coordinates."""
    out, number = {}, 0
    for sc in scen["scaffolds"]:
        pos, starts = 0, []
        for i, c in enumerate(sc["contigs"]):
            starts.append(pos)
            pos += c + (sc["gaps"][i][0] if i < len(sc["gaps"]) else 0)
        for gi, (_, nrun) in enumerate(sc["gaps"]):
            out[number] = {"sid": sc["id"], "index": gi, "nrun": nrun,
                           "left": (starts[gi], starts[gi] + sc["contigs"][gi]),
                           "right": (starts[gi + 1], starts[gi + 1] + sc["contigs"][gi + 1])}
            number += 1
    return out


def reverse_records(path, out):
    """Writes the contig file at path to out with each scaffold's records in
    reverse order."""
    groups = []
    for sid, idx, front, seq in read_contig_file(path):
        if not groups or groups[-1][0] != sid:
            groups.append((sid, []))
        groups[-1][1].append(f">scaffold{sid}_{idx}\t{front}\n{seq}\n")
    with open(out, "w") as fh:
        fh.write("".join("".join(reversed(records)) for _, records in groups))
    return out


def write_lib(path, text):
    with open(path, "w") as fh:
        fh.write("[LIB]\n" + text)
    return path


def write_reads(path, records, fasta):
    text = "".join(f">{n}\n{s}\n" if fasta else f"@{n}\n{s}\n+\n{'I' * len(s)}\n" for n, s in records)
    if path.endswith(".gz"):
        with gzip.open(path, "wt") as fh:
            fh.write(text)
    else:
        with open(path, "w") as fh:
            fh.write(text)
    return path


class Scenario(unittest.TestCase):
    """One generated scenario per class, darv run in a fresh directory per test."""
    LAYOUT = PAIR_LAYOUT
    OPTIONS = {}

    @classmethod
    def setUpClass(cls):
        if not os.access(DARV, os.X_OK):
            raise unittest.SkipTest(f"darv binary not found at {DARV}")
        cls._tmp = tempfile.TemporaryDirectory()
        cls.scen = scenario.generate(os.path.join(cls._tmp.name, "scen"), seed=17, scaffolds=cls.LAYOUT,
                                     **cls.OPTIONS)
        cls.files = cls.scen["files"]
        cls.geometry = gap_geometry(cls.scen)
        cls.truth = read_fasta(cls.files["truth"], key=scaffold_id)
        cls.generator = {(r[0], r[6]) for r in read_records(cls.files["gapreads"])}

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def setUp(self):
        self._work = tempfile.TemporaryDirectory()
        self.work = self._work.name
        self.scaf = os.path.join(self.work, "scaffolds.fa")
        shutil.copy(self.files["scaffolds"], self.scaf)

    def tearDown(self):
        self._work.cleanup()

    def darv(self, lib_text, *extra, out="gapreads.fa"):
        lib = write_lib(os.path.join(self.work, "lib.cfg"), lib_text)
        res = run(["-l", lib, "-s", self.scaf, "-o", out] + list(extra), cwd=self.work)
        self.assertEqual(res.returncode, 0, res.stderr)
        return read_records(os.path.join(self.work, out)), res

    def locate(self, rec):
        """True start of the record's read in its scaffold (reads are
        error-free and the genome random, so the read occurs once)."""
        seq = self.truth[rec[3]]
        a = seq.find(rec[6])
        self.assertGreaterEqual(a, 0, f"read of {rec[:6]} is not in scaffold {rec[3]} forward")
        self.assertEqual(seq.find(rec[6], a + 1), -1)
        return a

    def check_fields(self, rec, insert):
        g = self.geometry[rec[0]]
        self.assertEqual((rec[1], rec[3], rec[4], rec[5]), (g["nrun"], g["sid"], g["index"], insert), rec[:6])
        self.assertGreaterEqual(len(rec[6]), KMER)
        self.assertIn((rec[0], rec[6]), self.generator, f"{rec[:6]}: the read lies far from its gap")

    def exact_positions(self, rec, a):
        """A read anchored on the left contig is counted from that contig's
        end, one anchored on the right contig from the N run's end."""
        g = self.geometry[rec[0]]
        return a - g["left"][1], g["nrun"] + a - g["right"][0]


class SingleEnd(Scenario):
    LAYOUT = SINGLE_LAYOUT
    OPTIONS = {"paired": False, "coverage": 15, "both_strands": True, "flank": 300}

    def test_reads_land_in_their_gap_at_their_position(self):
        records, res = self.darv(f"q={self.files['reads'][0]}\n")
        self.assertIn("load SE file:", res.stderr)
        placed = set()
        for rec in records:
            self.check_fields(rec, 0)
            a = self.locate(rec)
            g = self.geometry[rec[0]]
            n = len(rec[6])
            # a single read is placed only over a contig edge of its gap (or
            # ending on the left contig's last base) ...
            self.assertTrue(a < g["left"][1] <= a + n or a < g["right"][0] < a + n, rec[:6])
            # ... at the position its anchoring k-mer gives, without any snap
            self.assertIn(rec[2], self.exact_positions(rec, a), rec[:6])
            placed.add((rec[0], rec[6]))

        # Every read with 60 bases or more on a flank and running over its
        # edge is placed (error-free reads on a random genome).
        reads = [s for _, s in read_reads(self.files["reads"][0])]
        expected = set()
        for number, g in self.geometry.items():
            seq = self.truth[g["sid"]]
            for read in reads:
                fwd = read if seq.find(read) >= 0 else scenario.revcomp(read)
                a = seq.find(fwd)
                if a < 0:
                    continue
                over_left = g["left"][0] <= a and g["left"][1] - a >= 60 and a + len(fwd) > g["left"][1]
                over_right = a < g["right"][0] and a + len(fwd) - g["right"][0] >= 60 and \
                    a + len(fwd) <= g["right"][1]
                if over_left or over_right:
                    expected.add((number, fwd))
        self.assertGreater(len(expected), 60)
        self.assertEqual(expected - placed, set())
        self.assertEqual({r[0] for r in records}, set(self.geometry))

        # The per-gap summary counts the records of every gap.
        counts = {}
        for r in records:
            counts[r[0]] = counts.get(r[0], 0) + 1
        expected, number = "", 0
        for sc in self.scen["scaffolds"]:
            n = len(sc["contigs"])
            expected += f">{sc['id']}\t{n}\t{n - 1}\n"
            for gi in range(n - 1):
                expected += (f"{number}\t{sc['gaps'][gi][1]}\t{counts.get(number, 0)}\t"
                             f"{sc['contigs'][gi]}\t{sc['contigs'][gi + 1]}\n")
                number += 1
        with open(self.scaf + ".gapsinfo") as fh:
            self.assertEqual(fh.read(), expected)


class Paired(Scenario):
    OPTIONS = {"coverage": 20, "insert": 400, "insert_sd": 20, "flank": 600}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Every other pair from the minus strand: its first read is the
        # reverse strand of the fragment's end, its second the forward strand
        # of its start.
        r1, r2 = (read_reads(p) for p in cls.files["reads"])
        for i in range(1, len(r1), 2):
            r1[i], r2[i] = r2[i], r1[i]
        cls.pairs = (r1, r2)
        cls.pair_files = [write_reads(os.path.join(cls._tmp.name, f"pairs_{m}.fq"), r, False)
                          for m, r in ((1, r1), (2, r2))]

    def lib(self):
        return "avg_ins=400\nq1={}\nq2={}\n".format(*self.pair_files)

    def test_pairs_land_in_their_gap_near_their_position(self):
        records, _ = self.darv(self.lib())
        # a mate placed by the insert size is off by the fragment's deviation
        # from the average, and may be drawn up to 2 * Kmer to the gap's edge
        tolerance = 4 * 20 + 2 * KMER
        exact = 0
        for rec in records:
            self.check_fields(rec, 400)
            a = self.locate(rec)
            positions = self.exact_positions(rec, a)
            exact += rec[2] in positions
            self.assertLessEqual(min(abs(rec[2] - p) for p in positions), tolerance, rec[:6])
            self.assertTrue(-len(rec[6]) <= rec[2] <= rec[1], rec[:6])
        self.assertGreater(exact, len(records) // 5)
        self.assertEqual({r[0] for r in records}, set(self.geometry))

    def test_threads_give_the_same_records(self):
        one, _ = self.darv(self.lib(), "-t", 1, out="t1.fa")
        four, res = self.darv(self.lib(), "-t", 4, out="t4.fa")
        self.assertIn("4 threads created!\n", res.stderr)
        self.assertGreater(len(one), 300)
        self.assertEqual(sorted(one), sorted(four))
        again, _ = self.darv(self.lib(), "-t", 4, out="t4b.fa")
        self.assertEqual(four, again)  # the record order is fixed for a thread count

    def test_contig_file_input_places_the_same_reads(self):
        split, _ = self.darv(self.lib(), "-t", 2, out="s.fa")
        res = run(["-l", os.path.join(self.work, "lib.cfg"), "-c", self.scaf + ".contig", "-o", "c.fa", "-t", 2],
                  cwd=self.work)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertEqual(read_records(os.path.join(self.work, "c.fa")), split)
        # the summary goes to the working directory, with the same lines
        with open(os.path.join(self.work, ".gapsinfo")) as a, open(self.scaf + ".gapsinfo") as b:
            self.assertEqual(a.read(), b.read())

    def test_every_kind_of_read_file_gives_the_same_gap_read_file(self):
        r1, r2 = self.pairs
        w = self.work
        inter = [x for pair in zip(r1, r2) for x in pair]
        kinds = {
            "fastq": "q1={}\nq2={}\n".format(*self.pair_files),
            "fastq gzip": "f1={}\nf2={}\n".format(write_reads(f"{w}/1.fq.gz", r1, False),
                                                  write_reads(f"{w}/2.fq.gz", r2, False)),
            "fasta": "q1={}\nq2={}\n".format(write_reads(f"{w}/1.fa", r1, True), write_reads(f"{w}/2.fa", r2, True)),
            "fasta gzip": "q1={}\nq2={}\n".format(write_reads(f"{w}/1.fa.gz", r1, True),
                                                  write_reads(f"{w}/2.fa.gz", r2, True)),
            "interleaved fastq": f"p={write_reads(f'{w}/i.fq', inter, False)}\n",
            "interleaved fastq gzip": f"p={write_reads(f'{w}/i.fq.gz', inter, False)}\n",
            "interleaved fasta": f"p={write_reads(f'{w}/i.fa', inter, True)}\n",
            "interleaved fasta gzip": f"p={write_reads(f'{w}/i.fa.gz', inter, True)}\n",
        }
        texts, summaries = {}, {}
        for name, files in kinds.items():
            out = name.replace(" ", "_") + ".gap"
            self.darv("avg_ins=400\n" + files, "-t", 2, out=out)
            with open(os.path.join(w, out)) as fh:
                texts[name] = fh.read()
            with open(self.scaf + ".gapsinfo") as fh:
                summaries[name] = fh.read()
        self.assertTrue(texts["fastq"])
        for name in kinds:
            self.assertEqual(texts[name], texts["fastq"], name)
            self.assertEqual(summaries[name], summaries["fastq"], name)

        # Single-end files of every kind alike; in a library with pairs too,
        # where the pairs keep the insert size and the single reads get 0.
        singles = {}
        for name, path, key in [("fastq", self.pair_files[0], "q"),
                                ("fasta", write_reads(f"{w}/s.fa", r1, True), "f"),
                                ("fastq gzip", write_reads(f"{w}/s.fq.gz", r1, False), "q"),
                                ("fasta gzip", write_reads(f"{w}/s.fa.gz", r1, True), "f")]:
            records, _ = self.darv(f"{key}={path}\n", out="single.gap")
            singles[name] = records
        self.assertTrue(singles["fastq"])
        for name in singles:
            self.assertEqual(singles[name], singles["fastq"], name)
        both, res = self.darv(self.lib() + f"q={self.pair_files[0]}\n", out="both.gap")
        self.assertIn("\tprocessing single qual read files in 1 librarys... \n", res.stderr)
        paired, _ = self.darv(self.lib(), out="paired.gap")
        self.assertEqual(both, paired + singles["fastq"])


class ReadInputFailures(Scenario):
    OPTIONS = {"coverage": 3}

    def test_statuses_and_messages(self):
        w = self.work
        reads = self.files["reads"]
        empty = os.path.join(w, "empty.fq")
        open(empty, "w").close()
        bad = os.path.join(w, "bad.fq")
        with open(bad, "w") as fh:
            fh.write("@r1\nACGT\n+\nIIII\n@r2\nACGT\nIIII\n")
        lib = os.path.join(w, "lib.cfg")
        cases = [
            # (library text, -o, status, message)
            (f"avg_ins=400\nq1={w}/none.fq.gz\nq2={reads[1]}\n", "g.fa", 1,
             f"[ERROR]: can't open input file: {w}/none.fq.gz\n"),
            (f"q={w}/none.fq.gz\n", "g.fa", 1, f"[ERROR]: can't open input file: {w}/none.fq.gz\n"),
            (f"avg_ins=400\nq1={reads[0]}\nq2={w}/none.fq\n", "g.fa", 1, "[ERROR]: can't open pair-end read files\n"),
            (f"q1={reads[0]}\nq2={reads[1]}\n", "g.fa", 1,
             f"{lib}, line 2: q1 names the first file of a pair in a library without avg_ins\n"),
            (f"avg_ins=400\np={empty}\n", "g.fa", 1, " reads should be kept in *.fa or *.fq format!\n"),
            (f"q={bad}\n", "g.fa", 1, f"[ERROR]: line 7 of {bad} should begin with '+'\n"),
            (f"avg_ins=400\nq1={reads[0]}\nq2={reads[1]}\n", reads[1], 1, "is the input file"),
            (f"avg_ins=400\nq1={reads[0]}\nq2={reads[1]}\n", self.scaf, 1, "is the input file"),
            (f"avg_ins=400\nq1={reads[0]}\nq2={reads[1]}\n", lib, 1, "is the input file"),
            (f"avg_ins=400\nq1={reads[0]}\nq2={reads[1]}\n", self.scaf + ".contig", 1, "is also the output file"),
            (f"avg_ins=400\nq1={reads[0]}\nq2={reads[1]}\n", "/dev/full", 1, "Can't write output file: /dev/full\n"),
        ]
        with open(self.scaf) as fh:
            scaffolds = fh.read()
        for text, out, status, message in cases:
            with self.subTest(lib=text, out=out):
                write_lib(lib, text)
                res = run(["-l", lib, "-s", self.scaf, "-o", out], cwd=w)
                self.assertEqual(res.returncode, status, res.stderr)
                self.assertIn(message, res.stderr)
                with open(self.scaf) as fh:
                    self.assertEqual(fh.read(), scaffolds)
        # A pair line without its second file is refused before any read is
        # read (interleaved pairs are given with p=).
        write_lib(lib, f"q1={reads[0]}\n")
        res = run(["-l", lib, "-s", self.scaf, "-o", "g.fa"], cwd=w)
        self.assertEqual(res.returncode, 1, res.stderr)
        self.assertIn(f"Library file {lib}, line 2: q1 has no q2 or f2 line after it\n", res.stderr)
        # a library file without libraries names no read file: refused
        with open(lib, "w") as fh:
            fh.write("avg_ins=400\n")
        res = run(["-l", lib, "-s", self.scaf, "-o", "g.fa"], cwd=w)
        self.assertEqual(res.returncode, 1, res.stderr)
        self.assertIn(f"The library file {lib} names no read file", res.stderr)


def run_vorn(gapreads, contigs, workdir, threads=1, out="vorn"):
    out = os.path.join(workdir, out)
    os.mkdir(out)
    res = e2e_common.run(VORN, ["-g", gapreads, "-c", contigs, "-o", out, "-t", threads], timeout=600)
    fills = {gap: (fields[1], fill) for gap, (fields, fill) in e2e_common.gap_records(res.stdout).items()}
    return res, fills


class DarvThenVorn(Scenario):
    # small gaps (the N run equal to the truth), zero and negative sizes,
    # and a middle and a large gap
    LAYOUT = [
        {"contigs": [700, 650, 800, 600, 750], "gaps": [[30, 30], [70, 70], [0, 10], [100, 100]]},
        {"contigs": [900, 650, 700, 800], "gaps": [[-25, 10], [45, 45], [400, 400]]},
        {"contigs": [800, 900], "gaps": [[1600, 1600]]},
    ]
    OPTIONS = {"coverage": 30, "insert": 400, "insert_sd": 20, "error": 0.0}

    def check_vorn(self, gaps, fills, res, records):
        """vorn loads every record darv wrote and never fills a gap with
        anything but its true sequence (an unbridged gap: true bases and N);
        returns the gaps filled and joined."""
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertNotIn("Skip", res.stderr)
        self.assertEqual(set(fills), {r[0] for r in records})
        filled, joined = [], []
        for g in gaps:
            real, fill = fills.get(g["gap"], (None, None))
            with self.subTest(gap=g["gap"], true_length=g["true_length"]):
                if fill == "":
                    joined.append(g["true_length"])
                elif fill and set(fill) != {"N"}:
                    if "N" in fill:
                        # A gap the reads do not bridge keeps its length: the
                        # bases it has are true, N marks what no read covers.
                        self.assertEqual(len(fill), len(g["true_seq"]))
                        for i, c in enumerate(fill):
                            if c != "N":
                                self.assertEqual(c.upper(), g["true_seq"][i], f"offset {i}")
                    else:
                        self.assertEqual(fill.upper(), g["true_seq"])
                    filled.append(g["true_length"])
        stats = res.stderr.split("totalGapNum")[1].split("\n")[1].split("\t")
        self.assertEqual(int(stats[0]), len(gaps))
        self.assertEqual(int(stats[2]), len(gaps) - len(fills))  # gaps without reads
        self.assertEqual(int(stats[3]), len(filled) + len(joined))
        return filled, joined

    def test_darv_then_vorn(self):
        records, _ = self.darv("avg_ins=400\nq1={}\nq2={}\n".format(*self.files["reads"]), "-t", 2)
        if not os.access(VORN, os.X_OK):
            self.skipTest(f"vorn binary not found at {VORN}")
        res, fills = run_vorn(os.path.join(self.work, "gapreads.fa"), self.scaf + ".contig", self.work, 2)
        filled, joined = self.check_vorn(self.scen["gaps"], fills, res, records)
        # the shortest gap is filled and the zero and negative ones joined
        # from darv's reads
        self.assertIn(30, filled)
        self.assertEqual(sorted(joined), [-25, 0])

    def lib(self):
        return "avg_ins=400\nq1={}\nq2={}\n".format(*self.files["reads"])

    def test_gap_lengths_of_records_and_contig_file_agree_for_every_option(self):
        """Every gap read record gives its gap the N run that the contig file
        gives the contig after it (vorn refuses a gap whose two lengths
        differ), with edges cut by -C, short contigs joined into gaps by -L,
        and from a contig file, also one whose records come backwards."""
        def check(records, contig_file, name):
            fronts = {(sid, idx): front for sid, idx, front, _ in read_contig_file(contig_file)}
            place = {}
            self.assertTrue(records, name)
            for gap, length, _, sid, front_contig, _, _ in records:
                self.assertEqual(length, fronts[(sid, front_contig + 1)], (name, gap, sid, front_contig))
                self.assertEqual(place.setdefault(gap, (sid, front_contig)), (sid, front_contig), (name, gap))

        runs = {"plain": [], "-C 10": ["-C", 10], "-L 700": ["-L", 700], "-C 10 -L 700": ["-C", 10, "-L", 700]}
        for name, options in runs.items():
            records, _ = self.darv(self.lib(), *options, out=f"s{len(options)}.fa")
            check(records, self.scaf + ".contig", name)
        # -L 700 joins the contigs of 650, 600 and 650 bases into their gaps
        self.assertEqual(len(read_contig_file(self.scaf + ".contig")), 11 - 3)
        contigs = os.path.join(self.work, "cut.contig")
        shutil.copy(self.scaf + ".contig", contigs)
        backwards = reverse_records(contigs, os.path.join(self.work, "back.contig"))
        for name, path in (("-c", contigs), ("-c backwards", backwards)):
            res = run(["-l", os.path.join(self.work, "lib.cfg"), "-c", path, "-o", "c.fa"], cwd=self.work)
            self.assertEqual(res.returncode, 0, res.stderr)
            check(read_records(os.path.join(self.work, "c.fa")), path, name)
        if not os.access(VORN, os.X_OK):
            self.skipTest(f"vorn binary not found at {VORN}")
        res, _ = run_vorn(os.path.join(self.work, "s4.fa"), contigs, self.work)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertNotIn("Skip", res.stderr)

    def test_contig_records_backwards_give_the_same_gap_reads_and_fills(self):
        """A contig file whose scaffolds list their contigs backwards is read
        as the ordered one, by darv as by vorn: the same gap read file, the
        same filled scaffolds (before, darv took the records in file order
        and wrote a 50-base gap as a 0-base join)."""
        self.darv(self.lib(), out="s.fa")
        ordered = self.scaf + ".contig"
        backwards = reverse_records(ordered, os.path.join(self.work, "back.contig"))
        texts = {}
        for name, path in (("ordered", ordered), ("backwards", backwards)):
            res = run(["-l", os.path.join(self.work, "lib.cfg"), "-c", path, "-o", f"{name}.fa"], cwd=self.work)
            self.assertEqual(res.returncode, 0, res.stderr)
            with open(os.path.join(self.work, f"{name}.fa")) as fh:
                texts[name] = fh.read()
        self.assertTrue(texts["ordered"])
        self.assertEqual(texts["backwards"], texts["ordered"])
        if not os.access(VORN, os.X_OK):
            self.skipTest(f"vorn binary not found at {VORN}")
        fills = {}
        for name, path in (("ordered", ordered), ("backwards", backwards)):
            res, fills[name] = run_vorn(os.path.join(self.work, f"{name}.fa"), path, self.work, out=f"v_{name}")
            self.assertEqual(res.returncode, 0, res.stderr)
            fills[name] = (fills[name], filled_scaffolds(os.path.join(self.work, f"v_{name}")))
        self.assertEqual(fills["backwards"], fills["ordered"])
        truth = {g["gap"]: g for g in self.scen["gaps"]}
        self.assertEqual(fills["ordered"][0][0][1].upper(), truth[0]["true_seq"])  # the gap of 30 bases

    def bundled_example(self, *options):
        """darv (with these options) then vorn on the lambda phage example, as
        the demo runs it: the scaffold file, darv's records, the truth of
        the gaps, vorn's result and its gap records."""
        if not os.path.exists(os.path.join(EXAMPLES, "lib.cfg")):
            self.skipTest("no bundled example")
        scaf = os.path.join(self.work, "scaffolds.fa")
        shutil.copy(os.path.join(EXAMPLES, "scaffolds.fa"), scaf)
        lib = os.path.join(self.work, "lib.cfg")
        with open(os.path.join(EXAMPLES, "lib.cfg")) as src, open(lib, "w") as dst:
            # the example's read paths are relative to the repository root
            dst.write(src.read().replace("examples/", EXAMPLES + "/"))
        res = run(["-l", lib, "-s", scaf, "-o", "gapreads.fa", "-t", 2] + list(options), cwd=self.work)
        self.assertEqual(res.returncode, 0, res.stderr)
        records = read_records(os.path.join(self.work, "gapreads.fa"))
        gaps = []
        with open(os.path.join(EXAMPLES, "truth.tsv")) as fh:
            for line in fh:
                if not line.startswith("#"):
                    f = line.rstrip("\n").split("\t")
                    gaps.append({"gap": int(f[0]), "scaffold": int(f[1]), "gap_index": int(f[2]),
                                 "true_length": int(f[4]), "true_seq": f[5]})
        self.assertEqual({r[0] for r in records}, {g["gap"] for g in gaps})
        if not os.access(VORN, os.X_OK):
            self.skipTest(f"vorn binary not found at {VORN}")
        res, fills = run_vorn(os.path.join(self.work, "gapreads.fa"), scaf + ".contig", self.work, 2)
        return scaf, records, gaps, res, fills

    def test_bundled_example(self):
        scaf, records, gaps, res, fills = self.bundled_example()
        with open(scaf + ".contig") as a, open(os.path.join(EXAMPLES, "contigs.fa")) as b:
            self.assertEqual(a.read(), b.read())
        filled, joined = self.check_vorn(gaps, fills, res, records)
        self.assertTrue(filled)
        self.assertEqual(sorted(joined), sorted(g["true_length"] for g in gaps if g["true_length"] <= 0))

    def test_bundled_example_with_edge_cut(self):
        """With -C 10 only contig ends that face a gap are cut, and vorn puts
        their bases back when it fills the gap: every scaffold keeps its
        outer ends (before, each lost 10 bases at both), a scaffold without
        gaps comes back whole, and a filled gap is its true sequence with the
        10 bases cut on either side."""
        scaf, _, gaps, res, fills = self.bundled_example("-C", 10)
        self.assertEqual(res.returncode, 0, res.stderr)
        scaffolds = read_fasta(scaf, key=scaffold_id)
        out = filled_scaffolds(os.path.join(self.work, "vorn"), 2)
        self.assertEqual(set(out), set(scaffolds))
        with_gaps = {g["scaffold"] for g in gaps}
        for sid, seq in scaffolds.items():
            with self.subTest(scaffold=sid):
                got = out[sid].upper()
                self.assertEqual((got[:50], got[-50:]), (seq[:50], seq[-50:]))
                if sid not in with_gaps:
                    self.assertEqual(got, seq)
        contigs = {(sid, idx): c for sid, idx, _, c in read_contig_file(os.path.join(EXAMPLES, "contigs.fa"))}
        exact = 0
        for g in gaps:
            fill = fills.get(g["gap"], (None, ""))[1].upper()
            if g["true_length"] > 0 and fill and "N" not in fill:
                left = contigs[(g["scaffold"], g["gap_index"])][-10:]
                right = contigs[(g["scaffold"], g["gap_index"] + 1)][:10]
                self.assertEqual(fill, left + g["true_seq"] + right, g["gap"])
                exact += 1
        self.assertGreater(exact, 5)

if __name__ == "__main__":
    unittest.main()
