"""End-to-end checks of vorn's run driver, loaders and gap worker.

Runs the built binary (env VORN, else ../../build/bin/vorn) on a small
generated scenario and checks the gap records on standard output, the
per-worker files, the statistics table and every exit status.

The checks do not depend on what the fill strategies return: the scaffold
texts and the statistics are derived from the fills and contig lengths vorn
reports in its gap records.

Run: VORN=build/bin/vorn python3 -m unittest -v test_vorn_spine  (from tests/e2e)
"""

import os
import re
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import e2e_common  # noqa: E402
import scenario  # noqa: E402
from e2e_common import VORN, scaffold_id, write_gz, write_text  # noqa: E402

STATS_HEADER = ("totalGapNum\ttotalGapLen\tnoReadGap\tfillGapNum\tfillGapRatio\t"
                "fillLen\tfullFillNum\tfullFillRatio\tunfullfillNum")
RECORD_HEAD = re.compile(r">gap(\d+)\t(-?\d+)\t(\d+)\tscaffold(\d+)\t(\d+)\t(\d+)\t(\d+)")

# Scaffold ids are deliberately not 1..n and not in text order (10 < 3 as
# strings), so "ascending id" is checked numerically.  Gap numbers run over
# all gaps: scaffold 3 has 0-3, scaffold 10 has 4 and 5 (read-less, 120 N),
# scaffold 25 has 6 (read-less single N), scaffold 40 has 7 and 8.
LAYOUT = [
    {"id": 3, "contigs": [600, 500, 700, 550, 480],
     "gaps": [[50, 50], [300, 300], [1600, 1600], [0, 10]]},
    {"id": 10, "contigs": [520, 610, 430], "gaps": [[-25, 10], [40, 120]],
     "readless": [1]},
    {"id": 12, "contigs": [800], "gaps": []},
    {"id": 25, "contigs": [150, 650], "gaps": [[20, 1]], "readless": [0]},
    {"id": 40, "contigs": [500, 450, 520], "gaps": [[30, 30], [100, 100]]},
]
ALL_SCAFFOLDS = [3, 10, 12, 25, 40]
GAPS_WITH_READS = [0, 1, 2, 3, 4, 7, 8]
READLESS = [5, 6]


def run_vorn(args, timeout=60):
    return e2e_common.run(VORN, args, timeout=timeout)


def parse_records(stdout):
    """Standard output as {gap id: (header fields, fill)}; each record is
    exactly two lines and nothing else may be written there."""
    lines = stdout.split("\n")
    assert lines[-1] == "", "standard output must end with a newline"
    lines = lines[:-1]
    assert len(lines) % 2 == 0, "gap records are two lines each"
    records = {}
    for head, fill in zip(lines[0::2], lines[1::2]):
        m = RECORD_HEAD.fullmatch(head)
        assert m, f"bad gap record header {head!r}"
        fields = tuple(int(x) for x in m.groups())
        assert fields[0] not in records, f"gap {fields[0]} reported twice"
        records[fields[0]] = (fields, fill)
    return records


def read_contigs(path):
    """Contig file as {scaffold id: [(N run in front, bases), ...]}."""
    out = {}
    with open(path) as fh:
        lines = fh.read().split("\n")
    for head, seq in zip(lines[0::2], lines[1::2]):
        m = re.fullmatch(r">scaffold(\d+)_(\d+)\t(\d+)", head)
        sid, idx, nrun = (int(x) for x in m.groups())
        out.setdefault(sid, []).append((nrun, seq))
        assert len(out[sid]) == idx + 1
    return out


def to_low(seq):
    return "".join(c.lower() if c in "ACGTacgt" else "N" for c in seq)


def scaffold_record(sid, contigs, fills):
    """(header, text) of a filled scaffold as vorn writes it.  `fills` maps a
    gap index to its fill; a gap without an entry was left out by -n or -s
    and keeps the N run the contig file gives it."""
    seqs = [seq for _, seq in contigs]
    if len(seqs) == 1:
        return f"Scaffold{sid}\t{len(seqs[0])}", seqs[0]
    text = seqs[0] + "".join(to_low(fills.get(i, "N" * contigs[i + 1][0])) + seqs[i + 1]
                             for i in range(len(seqs) - 1))
    return f"scaffold{sid}", text


def read_scaffold_files(outdir, threads):
    """[per worker: [(header, text), ...]] from FilledScaf/seq.threadK."""
    per_worker = []
    for k in range(1, threads + 1):
        with open(os.path.join(outdir, "FilledScaf", f"seq.thread{k}")) as fh:
            lines = fh.read().split("\n")
        assert lines[-1] == "" and len(lines) % 2 == 1, f"seq.thread{k} layout"
        recs = list(zip(lines[0:-1:2], lines[1:-1:2]))
        assert all(h.startswith(">") for h, _ in recs), f"seq.thread{k} headers"
        per_worker.append([(h[1:], s) for h, s in recs])
    return per_worker


def ratio(num, den):
    return 0 if den == 0 else int(num * 10000.0 / den) / 100.0


def stats_block(records, readless_handled, joined=0):
    """The statistics lines for the handled gap records and read-less gaps,
    counted by the worker's rules from the fills vorn reported.  `joined`
    single-N read-less gaps each count as filled, fully filled, one base."""
    total = len(records)
    total_len = sum(fields[2] for fields, _ in records)
    fill_num = fill_len = full = 0
    for _, fill in records:
        n = fill.count("N")
        if n != len(fill):
            fill_num += 1
            fill_len += len(fill) - n
            full += n == 0
        if not fill:
            fill_num += 1
            full += 1
    fill_num, full, fill_len = fill_num + joined, full + joined, fill_len + joined
    row = [total, total_len, readless_handled, fill_num, "%g" % ratio(fill_num, total),
           fill_len, full, "%g" % ratio(full, fill_num), total - full]
    return ("All the scaffold gaps treat finished!\n\n" + STATS_HEADER + "\n"
            + "\t".join(str(v) for v in row) + "\n")


class VornCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(VORN, os.X_OK):
            raise unittest.SkipTest(f"vorn binary not found at {VORN}")
        cls._cls_tmp = tempfile.TemporaryDirectory()
        cls.scen = scenario.generate(os.path.join(cls._cls_tmp.name, "scen"), seed=11,
                                     scaffolds=LAYOUT, coverage=5, gapreads_gz=True)
        cls.files = cls.scen["files"]
        cls.gaps = {g["gap"]: g for g in cls.scen["gaps"]}
        cls.contigs = read_contigs(cls.files["contigs"])
        # The fixture must hold what the comments above promise.
        assert sorted(cls.contigs) == ALL_SCAFFOLDS
        assert [g for g in cls.gaps if cls.gaps[g]["readless"]] == READLESS
        assert all(cls.gaps[g]["reads"] > 0 for g in GAPS_WITH_READS)

    @classmethod
    def tearDownClass(cls):
        cls._cls_tmp.cleanup()

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.tmp = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def outdir(self, name="out"):
        path = os.path.join(self.tmp, name)
        os.makedirs(path)
        return path

    def run_ok(self, *extra, gapfile=None, threads=1, name="out"):
        out = self.outdir(name)
        res = run_vorn(["-c", self.files["contigs"], "-g", gapfile or self.files["gapreads"],
                        "-o", out, "-t", threads, *extra])
        self.assertEqual(res.returncode, 0, res.stderr)
        return out, res

    def read_logs(self, out, threads):
        logs = []
        for k in range(1, threads + 1):
            with open(os.path.join(out, "Log", f"log.thread{k}")) as fh:
                logs.append(fh.read())
        return logs

    def expected_scaffolds(self, fills_by_gap, scaffold_ids=ALL_SCAFFOLDS, records=None):
        """Scaffold records given {gap number: fill} for the handled gaps.
        A strategy only ever shortens a contig from its end (or empties it),
        so each contig is cut to the shortest length a gap record reports."""
        by_scaf = {}
        for gno, fill in fills_by_gap.items():
            g = self.gaps[gno]
            by_scaf.setdefault(g["scaffold"], {})[g["gap_index"]] = fill
        cut = {}
        for fields, _ in (records or {}).values():
            for idx, length in ((fields[4], fields[5]), (fields[4] + 1, fields[6])):
                key = (fields[3], idx)
                cut[key] = min(cut.get(key, length), length)
        result = []
        for sid in scaffold_ids:
            contigs = [(n, seq[:cut.get((sid, i), len(seq))]) for i, (n, seq) in enumerate(self.contigs[sid])]
            result.append(scaffold_record(sid, contigs, by_scaf.get(sid, {})))
        return result

    def assert_run(self, out, res, threads, handled, readless_handled, written):
        """Records, scaffold files, snp headers, logs and statistics of a run
        that handled the gaps `handled` (with reads) and `readless_handled`
        and wrote the scaffolds `written`."""
        records = parse_records(res.stdout)
        self.assertEqual(sorted(records), sorted(handled))
        for gno, (fields, fill) in records.items():
            g = self.gaps[gno]
            self.assertEqual((fields[0], fields[2], fields[3], fields[4]),
                             (gno, g["n_run"], g["scaffold"], g["gap_index"]))
            self.assertLessEqual(fields[5], g["left_len"])
            self.assertLessEqual(fields[6], g["right_len"])
            real = fields[1]
            self.assertTrue(real == len(fill) or (fill == "" and real <= 0), fields)

        fills = {gno: fill for gno, (_, fill) in records.items()}
        # A read-less gap keeps the N run the contig file puts in front of its
        # right contig (the edges of generated contigs never overlap, so the
        # single-N gap is not joined either).
        fills.update({gno: "N" * self.contigs[g["scaffold"]][g["gap_index"] + 1][0]
                      for gno, g in ((n, self.gaps[n]) for n in readless_handled)})
        per_worker = read_scaffold_files(out, threads)
        for recs in per_worker:
            ids = [scaffold_id(h) for h, _ in recs]
            self.assertEqual(ids, sorted(ids), "a worker writes in ascending scaffold id")
        got = sorted((rec for recs in per_worker for rec in recs), key=lambda r: scaffold_id(r[0]))
        self.assertEqual(got, self.expected_scaffolds(fills, written, records))

        logs = self.read_logs(out, threads)
        snps = []
        for k in range(1, threads + 1):
            with open(os.path.join(out, "Snp", f"snp.thread{k}")) as fh:
                snps += [l for l in fh.read().split("\n") if l.startswith("gap")]
        fill_lines = [l for log in logs for l in log.split("\n") if l.startswith("fill gap")]
        self.assertEqual(sorted(snps), sorted(
            f"gap{g}\tlength is: {self.gaps[g]['n_run']}" for g in handled))
        self.assertEqual(sorted(fill_lines), sorted("fill " + l for l in snps))
        no_read = [l for log in logs for l in log.split("\n") if l.startswith("no read of the gap")]
        self.assertEqual(sorted(no_read), sorted(
            f"no read of the gap, before contig size: {self.gaps[g]['left_len']}"
            f"\tafter contig size: {self.gaps[g]['right_len']}" for g in readless_handled))
        joined = sum(log.count("MinusOneNGap1 with check read number: ")
                     + log.count(" edge is included in ") for log in logs)
        self.assertIn(stats_block(records.values(), len(readless_handled), joined), res.stderr)
        return records, per_worker, logs


class FullRunTest(VornCase):
    def test_run_writes_records_scaffolds_logs_and_statistics(self):
        out, res = self.run_ok()
        self.assertEqual(sorted(os.listdir(out)), ["FilledScaf", "Log", "Snp"])
        records, (recs,), (log,) = self.assert_run(out, res, 1, GAPS_WITH_READS, READLESS,
                                                   ALL_SCAFFOLDS)
        # Spelled out once: the gap-less scaffold, and a read-less gap that
        # keeps its 120 N next to a gap filled from its record.
        self.assertEqual([h for h, _ in recs],
                         ["scaffold3", "scaffold10", "Scaffold12\t800", "scaffold25", "scaffold40"])
        c = [seq for _, seq in self.contigs[10]]
        # (gap 4: the contigs overlap by 25, so the left contig loses them)
        self.assertEqual(records[4][0][1], -25)
        self.assertEqual(recs[1][1], c[0][:-25] + to_low(records[4][1]) + c[1] + "N" * 120 + c[2])
        self.assertIn(stats_block(records.values(), 2), res.stderr)

        lines = log.split("\n")
        self.assertEqual(lines[0], "Start to fill the gaps by thread 0")
        self.assertEqual(lines[-2:], ["Thread 1 exits.", ""])
        for sid, contigs in self.contigs.items():
            self.assertIn(f"Treat with scaffold {sid} and {len(contigs) - 1} gaps in the scaffold\n",
                          log)
            self.assertEqual(log.count(f"Scaffold {sid} finished!\n"), 1)
        # The single-N read-less gap is checked for an edge join on edges cut
        # to the shorter contig (150 bases), never more than 200.
        self.assertIn("One N gap check, 150\t150\n", log)
        self.assertEqual(log.count("One N gap check"), 1)

    def test_gzip_gap_file_gives_identical_output(self):
        plain_out, plain = self.run_ok(name="plain")
        gz_out, gz = self.run_ok(gapfile=self.files["gapreads_gz"], name="gz")
        self.assertEqual(gz.stdout, plain.stdout)
        self.assertTrue(plain.stdout)
        for sub, name in [("FilledScaf", "seq.thread1"), ("Snp", "snp.thread1")]:
            with open(os.path.join(plain_out, sub, name)) as a, open(os.path.join(gz_out, sub, name)) as b:
                self.assertEqual(b.read(), a.read(), name)

    def test_thread_counts_give_same_records_and_scaffolds(self):
        base_out, base = self.run_ok(name="t1")
        base_records = parse_records(base.stdout)
        base_scafs = sorted(read_scaffold_files(base_out, 1)[0])
        for threads in (3, 8):  # 8 workers for 5 scaffolds: some get none
            with self.subTest(threads=threads):
                out, res = self.run_ok(threads=threads, name=f"t{threads}")
                for sub, stem in [("FilledScaf", "seq"), ("Log", "log"), ("Snp", "snp")]:
                    self.assertEqual(sorted(os.listdir(os.path.join(out, sub))),
                                     sorted(f"{stem}.thread{k}" for k in range(1, threads + 1)))
                _, per_worker, logs = self.assert_run(out, res, threads, GAPS_WITH_READS,
                                                      READLESS, ALL_SCAFFOLDS)
                self.assertEqual(parse_records(res.stdout), base_records)
                self.assertEqual(sorted(r for recs in per_worker for r in recs), base_scafs)
                self.assertIn(f"{threads} threads created!\n", res.stderr)
                self.assertIn(f"{threads} threads exited.\n", res.stderr)
                for k, (log, recs) in enumerate(zip(logs, per_worker), 1):
                    self.assertTrue(log.startswith(f"Start to fill the gaps by thread {k - 1}\n"))
                    self.assertTrue(log.endswith(f"Thread {k} exits.\n"))
                    # each worker writes exactly the scaffolds it took
                    taken = [int(x) for x in re.findall(r"^Treat with scaffold (\d+) ", log, re.M)]
                    self.assertEqual(taken, [scaffold_id(h) for h, _ in recs])

    def test_options_without_effect_on_a_run(self):
        base_out, base = self.run_ok(name="base")
        base_scafs = read_scaffold_files(base_out, 1)
        c, g = self.files["contigs"], self.files["gapreads"]
        variants = [
            ("method above 5 runs as 5", ["-c", c, "-g", g, "-m", "9"]),
            ("explicit default method", ["-c", c, "-g", g, "-m", "5"]),
            ("-E is read by nothing", ["-c", c, "-g", g, "-E", "0.1"]),
            ("-i is read by nothing", ["-c", c, "-g", g, "-i", "7"]),
            ("only the option letter counts", ["-contigs", c, "-gapfile", g]),
        ]
        for i, (name, args) in enumerate(variants):
            with self.subTest(name):
                out = self.outdir(f"v{i}")
                res = run_vorn(args + ["-o", out])
                self.assertEqual(res.returncode, 0, res.stderr)
                self.assertEqual(res.stdout, base.stdout)
                self.assertEqual(read_scaffold_files(out, 1), base_scafs)


class GapSelectionTest(VornCase):
    # (options, gaps with records, read-less gaps handled, scaffolds written)
    # with one worker.  While -n or -s is in force (any value but -1),
    # read-less gaps are never handled; every gap left out keeps its N run
    # and every scaffold is written, also after the gap -n selects.
    CASES = [
        (["-n", "1"], [1], [], ALL_SCAFFOLDS),
        (["-n", "4"], [4], [], ALL_SCAFFOLDS),
        (["-n", "8"], [8], [], ALL_SCAFFOLDS),
        (["-n", "5"], [], [], ALL_SCAFFOLDS),      # number of a read-less gap
        (["-n", "99"], [], [], ALL_SCAFFOLDS),
        (["-n", "-1"], GAPS_WITH_READS, READLESS, ALL_SCAFFOLDS),
        (["-s", "0"], GAPS_WITH_READS, [], ALL_SCAFFOLDS),
        (["-s", "-1"], GAPS_WITH_READS, READLESS, ALL_SCAFFOLDS),
        (["-s", "4"], [4, 7, 8], [], ALL_SCAFFOLDS),
        (["-s", "5"], [7, 8], [], ALL_SCAFFOLDS),
        (["-s", "99"], [], [], ALL_SCAFFOLDS),
    ]

    def test_selected_gaps_only(self):
        for i, (opts, handled, readless, written) in enumerate(self.CASES):
            with self.subTest(opts=" ".join(opts)):
                out, res = self.run_ok(*opts, name=f"sel{i}")
                _, _, (log,) = self.assert_run(out, res, 1, handled, readless, written)
                self.assertEqual(log.count("One N gap check"), int(6 in readless))

    def test_gaps_left_out_keep_their_n_run_at_every_thread_count(self):
        # gap 1 of scaffold 3 is handled; gap 0 before it and gaps 2 and 3
        # after it keep their 50, 1600 and 10 N, and the scaffolds after it
        # are written as well, by one worker or by eight.
        out, res = self.run_ok("-n", "1")
        recs = read_scaffold_files(out, 1)[0]
        fill = to_low(parse_records(res.stdout)[1][1])
        c = [seq for _, seq in self.contigs[3]]
        self.assertEqual(recs[0], ("scaffold3", c[0] + "N" * 50 + c[1] + fill + c[2] + "N" * 1600
                                   + c[3] + "N" * 10 + c[4]))
        self.assertEqual([scaffold_id(h) for h, _ in recs], ALL_SCAFFOLDS)
        for opts in (["-n", "1"], ["-n", "8"], ["-s", "4"]):
            with self.subTest(opts=" ".join(opts)):
                got = {}
                for threads in (1, 8):
                    out, res = self.run_ok(*opts, threads=threads, name=f"{opts[1]}t{threads}")
                    got[threads] = (sorted(r for recs in read_scaffold_files(out, threads) for r in recs),
                                    parse_records(res.stdout))
                self.assertEqual(got[8], got[1])
                self.assertEqual(sorted(scaffold_id(h) for h, _ in got[1][0]), ALL_SCAFFOLDS)


class ReadlessTest(VornCase):
    def test_empty_gap_file_leaves_every_gap_readless(self):
        empty = write_text(self.tmp, "empty.fa", "")
        for gapfile in (empty, write_gz(self.tmp, "empty.fa.gz", "")):
            with self.subTest(gapfile=os.path.basename(gapfile)):
                out, res = self.run_ok(gapfile=gapfile, name=os.path.basename(gapfile) + ".out")
                self.assertIn("Is gapread.fa or contig.fa empty? Can't find read or contig seq\n",
                              res.stderr)
                self.assertEqual(res.stdout, "")
                every_gap = sorted(self.gaps)
                self.assert_run(out, res, 1, [], every_gap, ALL_SCAFFOLDS)
                self.assertIn(f"{STATS_HEADER}\n0\t0\t{len(every_gap)}\t0\t0\t0\t0\t0\t0\n",
                              res.stderr)


class HandWrittenModelTest(VornCase):
    def test_zero_length_gap_counts_as_filled(self):
        # Scaffold 7: gap 12 has gap length 0 and its two records stand apart;
        # gaps 20 and 31 are 4 and 2 bases long.  Scaffold 9 has a read-less
        # gap of three N.
        seqs = ["".join("ACGT"[(i * 7 + k * 3) % 4] for k in range(40)) for i in range(6)]
        heads = ["7_0\t0", "7_1\t0", "7_2\t4", "7_3\t2", "9_0\t0", "9_1\t3"]
        contigs = write_text(self.tmp, "c.fa", "".join(f">scaffold{h}\n{seq}\n" for h, seq in zip(heads, seqs)))
        gapreads = write_text(self.tmp, "g.fa",
                              ">12\t0\t-5\t7\t0\t0\nACGTACGTAC\n"
                              ">20\t4\t1\t7\t1\t0\nCCGTACGTAC\n"
                              ">12\t0\t3\t7\t0\t0\nGGGTACGTAC\n"
                              ">31\t2\t0\t7\t2\t0\nTTGTACGTAC\n")
        out = self.outdir()
        res = run_vorn(["-c", contigs, "-g", gapreads, "-o", out])
        self.assertEqual(res.returncode, 0, res.stderr)
        records = parse_records(res.stdout)
        self.assertEqual({g: r[0] for g, r in records.items()},
                         {12: (12, 0, 0, 7, 0, 40, 40), 20: (20, 4, 4, 7, 1, 40, 40),
                          31: (31, 2, 2, 7, 2, 40, 40)})
        # Reads this short cross nothing: every gap falls back and keeps its N run.
        self.assertEqual({g: r[1] for g, r in records.items()},
                         {12: "", 20: "NNNN", 31: "NN"})
        fills = {i: records[g][1] for i, g in enumerate([12, 20, 31])}
        self.assertEqual(read_scaffold_files(out, 1)[0], [
            scaffold_record(7, [(0, s) for s in seqs[:4]], fills),
            ("scaffold9", seqs[4] + "NNN" + seqs[5])])
        self.assertIn(stats_block(records.values(), 1), res.stderr)
        # An empty fill counts as filled and fully filled: 1 of 3 gives a
        # ratio truncated to two decimals.
        self.assertIn(f"{STATS_HEADER}\n3\t6\t1\t1\t33.33\t0\t1\t100\t2\n", res.stderr)


class ExitStatusTest(VornCase):
    def write(self, name, text):
        return write_text(self.tmp, name, text)

    def check_failure(self, args, status, stderr_has=None, stdout_has=None, out=None):
        res = run_vorn(args)
        self.assertEqual(res.returncode, status, res.stderr)
        if stderr_has is not None:
            self.assertIn(stderr_has, res.stderr)
        if stdout_has is not None:
            self.assertIn(stdout_has, res.stdout)
        else:
            self.assertEqual(res.stdout, "")
        if out is not None:
            self.assertEqual(os.listdir(out), [], "no output directory may be created")
        return res

    def test_usage_exits(self):
        # Asked for (-h, --help), the usage text ends with status 0; shown for
        # no argument or an unknown option (named), with status 1.
        usage_head = "\t-g  <str>   gap file \n"
        for args, status, err in (([], 1, ""), (["-h"], 0, ""), (["--help"], 0, ""),
                                  (["-x"], 1, 'Unknown option "-x"\n'),
                                  (["-c", self.files["contigs"], "-q", "1"], 1, 'Unknown option "-q"\n')):
            with self.subTest(args=args):
                res = self.check_failure(args, status, stdout_has=usage_head)
                self.assertTrue(res.stdout.startswith(usage_head))
                self.assertEqual(res.stderr, err)

    def test_usage_text_shows_current_values(self):
        res = run_vorn(["-h"])
        self.assertEqual(res.returncode, 0)
        expected = ("\t-g  <str>   gap file \n"
                    "\t-c  <str>   contig file in fasta\n"
                    "\t-s  <int>   fill only the gaps numbered from this one (-1: all), default=-1\n"
                    "\t-o  <str>   output directory\n"
                    "\t-k  <int>   kmer length(1-32), default=31\n"
                    "\t-i  <int>   initSize (ignored), default=1048576\n"
                    "\t-M\t <float> overlap match ratio 0.97\n"
                    "\t-f  <float>   Load factor 0.75\n"
                    "\t-r  <int>   max read length 100\n"
                    "\t-t  <int>\t thread number, default=1\n"
                    "\t-a  <int>   the Min_overlap , default=30\n"
                    "\t-e  <float> the false ratio , default=0.14\n"
                    "\t-m  <int>   search method (0-5, above 5 counts as 5), default=5\n"
                    "\t-n  <int>   fill only the gap with this number (-1: all), default=-1\n"
                    "\t-E  <float> support cut-off (ignored), default=0.6\n"
                    "\t-h          this help\n\n"
                    "Example:\n")
        self.assertTrue(res.stdout.startswith(expected), res.stdout)
        example = res.stdout[len(expected):]
        self.assertTrue(example.endswith("\n\n") and example.count("\n") == 2, example)
        for part in ("-c ", "-g ", "-m 5", "-t 4", ">", "2>"):
            self.assertIn(part, example)
        # options parsed before the unknown letter show in the text
        res = run_vorn(["-k", "17", "-t", "4", "-M", "0.5", "-s", "3", "-n", "7", "-m", "2", "-E", "0.5", "-x"])
        self.assertEqual(res.returncode, 1)
        for line in ("kmer length(1-32), default=17\n", "thread number, default=4\n",
                     "overlap match ratio 0.5\n", "(-1: all), default=3\n", "(-1: all), default=7\n",
                     "counts as 5), default=2\n", "(ignored), default=0.5\n"):
            self.assertIn(line, res.stdout)

    def test_input_errors(self):
        c, g = self.files["contigs"], self.files["gapreads"]
        missing = os.path.join(self.tmp, "missing.fa")
        bad_gap_text = ">0\t50\t-3\t3\t0\t400\nACGT\n@1\t50\t4\t3\t0\t400\nACGT\n"
        bad_gap = self.write("badgap.fa", bad_gap_text)
        bad_gap_gz = write_gz(self.tmp, "badgap.fa.gz", bad_gap_text)
        empty = self.write("empty_contigs.fa", "")
        cases = [
            ("stray file name", [c], 255, f'Please check input!\nThe argument "{c}" is no option'),
            # -x after the stray argument would end in the usage (status 1)
            ("parser stops at a stray argument", ["-c", c, "-g", g, "stray", "-x"], 255,
             'Please check input!\nThe argument "stray" is no option'),
            ("missing gap file", ["-c", c, "-g", missing], 255, f"Fail to load file {missing}\n"),
            ("missing contig file", ["-c", missing, "-g", g], 255,
             f"Fail to load file {missing}\n"),
            ("gap header without '>'", ["-c", c, "-g", bad_gap], 255, "Error in load gap file\n"),
            ("gzip gap header without '>'", ["-c", c, "-g", bad_gap_gz], 255,
             "Error in load gap file\n"),
            ("contig header without '_'",
             ["-c", self.write("c1.fa", ">scaffold3_0\t0\nACGTACGT\n>scaffold3\t5\nACGTAC\n"),
              "-g", g], 255, "position error"),
            ("contig header without TAB",
             ["-c", self.write("c2.fa", ">scaffold3_0\nACGTACGT\n"), "-g", g], 255,
             "position error"),
            ("contig header with TAB before '_'",
             ["-c", self.write("c3.fa", ">scaffold3\t0_0\nACGTACGT\n"), "-g", g], 255,
             "position error"),
            ("negative N run in contig header",
             ["-c", self.write("c4.fa", ">scaffold3_0\t-4\nACGTACGT\n"), "-g", g], 255,
             "position error"),
            ("empty contig file", ["-c", empty, "-g", g], 255,
             "Fail to load gap and contig files\n"),
        ]
        for i, (name, args, status, message) in enumerate(cases):
            with self.subTest(name):
                out = self.outdir(f"in{i}")
                self.check_failure(args + ["-o", out], status, message, out=out)

    def test_output_directory_errors(self):
        c, g = self.files["contigs"], self.files["gapreads"]
        # an output subdirectory of an earlier run, in any form, is named
        # before the input is read, and nothing is created beside it
        cases = [("FilledScaf", os.makedirs), ("Log", os.makedirs), ("Snp", os.makedirs),
                 ("Snp", lambda p: open(p, "w").close()),
                 ("FilledScaf", lambda p: os.symlink(p + ".gone", p))]
        for i, (sub, make) in enumerate(cases):
            with self.subTest(sub=sub, case=i):
                used = self.outdir(f"used{i}")
                make(os.path.join(used, sub))
                path = os.path.join(used, sub)
                res = self.check_failure(["-c", c, "-g", g, "-o", used], 2)
                self.assertEqual(res.stderr, f"Failed to create directory: {path}\n{path} already exists, from an "
                                             "earlier run? Remove it or choose another output directory (-o)\n")
                self.assertEqual(os.listdir(used), [sub])
        # a second run in the same directory leaves the first run's files as they were
        again = self.outdir("again")
        first = run_vorn(["-c", c, "-g", g, "-o", again])
        self.assertEqual(first.returncode, 0, first.stderr)
        def files():
            found = {}
            for sub in ("FilledScaf", "Log", "Snp"):
                for name in os.listdir(os.path.join(again, sub)):
                    with open(os.path.join(again, sub, name), "rb") as fh:
                        found[f"{sub}/{name}"] = fh.read()
            return found
        before = files()
        self.check_failure(["-c", c, "-g", g, "-o", again], 2, f"{again}/FilledScaf already exists")
        self.assertEqual(files(), before)
        # other names in -o are no output of vorn's
        other = self.outdir("other")
        for name in ("FilledScaf.old", "log", "snp"):
            os.makedirs(os.path.join(other, name))
        res = run_vorn(["-c", c, "-g", g, "-o", other])
        self.assertEqual(res.returncode, 0, res.stderr)
        absent = os.path.join(self.tmp, "absent")
        self.check_failure(["-c", c, "-g", g, "-o", absent], 2,
                           f"Failed to create directory: {absent}/FilledScaf\n")

    def test_bad_option_values_are_refused_before_loading(self):
        c, g = self.files["contigs"], self.files["gapreads"]
        cases = [["-t", "0"], ["-t", "-2"], ["-k", "33"], ["-k", "0"], ["-r", "0"],
                 ["-a", "5"], ["-e", "0.01"], ["-t"], ["-g"]]
        for i, opt in enumerate(cases):
            with self.subTest(opt=opt):
                out = self.outdir(f"opt{i}")
                res = self.check_failure(["-c", c, "-g", g, "-o", out] + opt, 255, out=out)
                self.assertTrue(res.stderr.strip(), "a refusal names its reason")
                self.assertNotIn("Start to count contig number", res.stderr)

    def test_boundary_option_values_are_accepted(self):
        for i, opt in enumerate([["-k", "32"], ["-k", "1"], ["-r", "1"], ["-t", "1"]]):
            with self.subTest(opt=opt):
                out, res = self.run_ok(*opt, name=f"ok{i}")
                self.assertEqual(sorted(parse_records(res.stdout)), GAPS_WITH_READS)


if __name__ == "__main__":
    unittest.main()
