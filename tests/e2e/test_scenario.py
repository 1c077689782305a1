"""Checks that the scenario generator writes what the end-to-end tests rely on.

Run: python3 -m unittest tests/e2e/test_scenario.py
"""

import collections
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import scenario  # noqa: E402
from e2e_common import fasta_records as read_fasta, read_fasta as fasta_dict, read_reads  # noqa: E402

COMP = str.maketrans("ACGT", "TGCA")


def rc(seq):
    return seq.translate(COMP)[::-1]


def read_tsv(path):
    with open(path) as fh:
        header = fh.readline().lstrip("#").rstrip("\n").split("\t")
        rows = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in fh]
    for row in rows:
        for key in header:
            if key != "true_seq":
                row[key] = int(row[key])
    return rows


def read_gapfile(path):
    """[(fields as ints, bases)], checking the two-line record layout."""
    with open(path) as fh:
        lines = fh.read().split("\n")
    assert lines[-1] == "", "gap file must end with a newline"
    records = []
    for head, bases in zip(lines[0:-1:2], lines[1:-1:2]):
        assert re.fullmatch(r">-?\d+(\t-?\d+){5}", head), head
        assert re.fullmatch(r"[ACGT]+", bases), bases
        records.append((tuple(int(f) for f in head[1:].split("\t")), bases))
    return records


def gap_geometry(info):
    """gap number -> (scaffold id, left contig end, right contig start) in truth."""
    geo, gno = {}, 0
    for sc in info["scaffolds"]:
        start = 0
        for gi, (t, _) in enumerate(sc["gaps"]):
            left_end = start + sc["contigs"][gi]
            geo[gno] = (sc["id"], left_end, left_end + t)
            start = left_end + t
            gno += 1
    return geo


def all_bytes(outdir):
    out = {}
    for name in sorted(os.listdir(outdir)):
        with open(os.path.join(outdir, name), "rb") as fh:
            out[name] = fh.read()
    return out


class ScenarioCase(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.tmp = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def gen(self, name, **options):
        return scenario.generate(os.path.join(self.tmp, name), **options)

    def assert_reassembles(self, outdir, width):
        """Scaffolds with each N run swapped for the true gap (or the overlap
        dropped) give back the truth; the contig file is the scaffolds cut at
        the N runs, byte for byte."""
        truth = fasta_dict(os.path.join(outdir, "truth.fa"))
        gaps = read_tsv(os.path.join(outdir, "truth.tsv"))
        records = read_fasta(os.path.join(outdir, "scaffolds.fa"))
        ids = [int(re.fullmatch(r"scaffold([1-9]\d*)", n).group(1)) for n, _ in records]
        self.assertEqual(ids, sorted(set(ids)))
        self.assertEqual(list(truth), [n for n, _ in records])
        expected_contigs = []
        for (name, lines), sid in zip(records, ids):
            self.assertTrue(all(len(line) == width for line in lines[:-1]), name)
            self.assertTrue(0 < len(lines[-1]) <= width, name)
            seq = "".join(lines)
            self.assertRegex(seq, r"^[ACGT][ACGTN]*[ACGT]$")
            pieces = re.split(r"N+", seq)
            runs = [len(r) for r in re.findall(r"N+", seq)]
            mine = sorted((g for g in gaps if g["scaffold"] == sid), key=lambda g: g["gap_index"])
            self.assertEqual(runs, [g["n_run"] for g in mine])
            rebuilt = pieces[0]
            for g, piece in zip(mine, pieces[1:]):
                t = g["true_length"]
                self.assertEqual(len(g["true_seq"]), max(t, 0))
                self.assertEqual((g["left_len"], g["right_len"]),
                                 (len(pieces[g["gap_index"]]), len(piece)))
                if t >= 0:
                    rebuilt += g["true_seq"] + piece
                else:
                    self.assertEqual(piece[:-t], rebuilt[t:], "overlap differs")
                    rebuilt += piece[-t:]
            self.assertEqual(rebuilt, truth[name])
            expected_contigs += [f">{name}_{i}\t{runs[i - 1] if i else 0}\n{p}\n"
                                 for i, p in enumerate(pieces)]
        with open(os.path.join(outdir, "contigs.fa"), "rb") as fh:
            self.assertEqual(fh.read(), "".join(expected_contigs).encode())
        return truth, gaps

    def assert_gap_reads_at_positions(self, info, max_error=0.0):
        """Every gap read equals the truth where its position says it lies.
        Returns the mismatch rate over all gap reads."""
        outdir = info["outdir"]
        truth = fasta_dict(os.path.join(outdir, "truth.fa"))
        gaps = {g["gap"]: g for g in read_tsv(os.path.join(outdir, "truth.tsv"))}
        geo = gap_geometry(info)
        rlen = info["options"]["read_len"]
        insert = info["options"]["insert"] if info["options"]["paired"] else 0
        mismatches = total = 0
        for (gno, nrun, pos, sid, gi, ins), bases in read_gapfile(os.path.join(outdir, "gapreads.fa")):
            g = gaps[gno]
            self.assertEqual((nrun, sid, gi, ins), (g["n_run"], g["scaffold"], g["gap_index"], insert))
            self.assertEqual(len(bases), rlen)
            _, left_end, right_start = geo[gno]
            seq = truth[f"scaffold{sid}"]
            starts = []
            if left_end + pos < right_start:          # counted from the left contig
                starts.append(left_end + pos)
            if pos >= nrun:                           # counted from the right contig
                starts.append(right_start + pos - nrun)
            starts = [a for a in starts if 0 <= a <= len(seq) - rlen]
            self.assertTrue(starts, f"position {pos} of gap {gno} is off the scaffold")
            best = min(sum(x != y for x, y in zip(bases, seq[a:a + rlen])) for a in starts)
            self.assertLessEqual(best, max(0, int(3 * max_error * rlen) + 3) if max_error else 0,
                                 f"gap {gno} pos {pos}")
            mismatches += best
            total += rlen
        return mismatches / total


class DefaultScenarioTest(ScenarioCase):
    @classmethod
    def setUpClass(cls):
        cls._cls_tmp = tempfile.TemporaryDirectory()
        cls.info = scenario.generate(os.path.join(cls._cls_tmp.name, "s"), seed=3,
                                     gapreads_gz=True)
        cls.outdir = cls.info["outdir"]

    @classmethod
    def tearDownClass(cls):
        cls._cls_tmp.cleanup()

    def test_scaffolds_and_contigs_reassemble_to_truth(self):
        self.assert_reassembles(self.outdir, 60)

    def test_default_layout_covers_every_gap_kind(self):
        gaps = read_tsv(os.path.join(self.outdir, "truth.tsv"))
        self.assertEqual(gaps, [{k: g[k] for k in scenario.TSV_COLUMNS} for g in self.info["gaps"]])
        rlen = self.info["options"]["read_len"]
        kinds = {
            "small": lambda g: 0 < g["n_run"] < rlen and g["true_length"] > 0,
            "middle": lambda g: rlen <= g["n_run"] < 1500,
            "large": lambda g: g["n_run"] >= 1500,
            "zero": lambda g: g["true_length"] == 0,
            "overlap": lambda g: g["true_length"] < 0,
            "longer run": lambda g: g["n_run"] > g["true_length"] > 0,
            "shorter run": lambda g: 0 < g["n_run"] < g["true_length"],
            "read-less single N": lambda g: g["n_run"] == 1 and g["reads"] == 0,
        }
        for kind, test in kinds.items():
            self.assertTrue(any(test(g) for g in gaps), kind)
        self.assertTrue(any(not s["gaps"] for s in self.info["scaffolds"]))
        # only the gap marked read-less may go without reads
        self.assertEqual([g["gap"] for g in gaps if g["reads"] == 0],
                         self.info["options"]["readless_gaps"])

    def test_gap_reads_match_truth_at_their_position(self):
        self.assertEqual(self.assert_gap_reads_at_positions(self.info), 0.0)
        records = read_gapfile(os.path.join(self.outdir, "gapreads.fa"))
        numbers = [f[0] for f, _ in records]
        self.assertEqual(numbers, sorted(numbers), "records of a gap must be contiguous")
        counts = collections.Counter(numbers)
        for g in self.info["gaps"]:
            self.assertEqual(counts.get(g["gap"], 0), g["reads"])

    def test_gap_file_is_the_perfect_recruitment_of_the_read_files(self):
        # Locate every simulated read in the truth independently and apply
        # the documented rule: overlap the gap or come within flank of it.
        truth = fasta_dict(os.path.join(self.outdir, "truth.fa"))
        rlen, flank = self.info["options"]["read_len"], self.info["options"]["flank"]
        by_scaffold = collections.defaultdict(list)
        for gno, (sid, left_end, right_start) in gap_geometry(self.info).items():
            by_scaffold[sid].append((gno, left_end, right_start))
        nruns = {g["gap"]: g["n_run"] for g in self.info["gaps"]}
        readless = set(self.info["options"]["readless_gaps"])
        expected = collections.Counter()
        for path in self.info["files"]["reads"]:
            for name, bases in read_reads(path):
                fwd = rc(bases) if name.endswith("/2") else bases
                hits = [(n, seq.find(fwd)) for n, seq in truth.items() if fwd in seq]
                self.assertEqual(len(hits), 1, name)
                sid, a = int(hits[0][0][len("scaffold"):]), hits[0][1]
                for gno, le, rs in by_scaffold[sid]:
                    lo, hi = min(le, rs), max(le, rs)
                    if gno not in readless and a < hi + flank and a + rlen > lo - flank:
                        expected[(gno, a - le if a < rs else nruns[gno] + a - rs, fwd)] += 1
        got = collections.Counter((f[0], f[2], b) for f, b in
                                  read_gapfile(os.path.join(self.outdir, "gapreads.fa")))
        self.assertEqual(got, expected)

    def test_pairs_come_from_one_fragment(self):
        truth = fasta_dict(os.path.join(self.outdir, "truth.fa"))
        opts = self.info["options"]
        r1 = read_reads(os.path.join(self.outdir, "reads_1.fq"))
        r2 = read_reads(os.path.join(self.outdir, "reads_2.fq"))
        self.assertEqual(len(r1), len(r2))
        self.assertEqual(len(r1) + len(r2), self.info["n_reads"])
        for (n1, s1), (n2, s2) in zip(r1, r2):
            self.assertEqual((n1[:-2], n1[-2:], n2[-2:]), (n2[:-2], "/1", "/2"))
            seq = next(s for s in truth.values() if s1 in s)
            a, b = seq.find(s1), seq.find(rc(s2))
            self.assertGreaterEqual(b, a, n1)
            frag = b + opts["read_len"] - a
            self.assertLessEqual(abs(frag - opts["insert"]), 6 * opts["insert_sd"], n1)

    def test_gzipped_gap_file_holds_the_same_bytes(self):
        with open(self.info["files"]["gapreads"], "rb") as plain, \
                gzip.open(self.info["files"]["gapreads_gz"], "rb") as packed:
            self.assertEqual(packed.read(), plain.read())


class OptionsTest(ScenarioCase):
    SCENARIO = {"scaffolds": [{"contigs": [2000, 1500, 3000, 1200], "gaps": [[50, 50], [0, 10], [-20, 1]]},
                          {"id": 5, "contigs": [800]},
                          {"contigs": [400, 500], "gaps": [[30, 5]]}],
            "read_len": 100, "coverage": 20, "insert": 300, "insert_sd": 15,
            "seed": 7, "readless_gaps": [[6, 0]]}

    def test_explicit_layout_on_a_given_genome(self):
        rng = scenario.random.Random(99)
        chunks = ["".join(rng.choice("ACGTacgt") for _ in range(n)) for n in (5000, 5000)]
        genome = os.path.join(self.tmp, "g.fa")
        with open(genome, "w") as fh:
            fh.write("".join(f">chr{i}\n" + "\n".join(c[j:j + 70] for j in range(0, len(c), 70)) + "\n"
                             for i, c in enumerate(chunks)))
        info = self.gen("s", layout=self.SCENARIO, genome=genome, line_width=100)
        truth, gaps = self.assert_reassembles(info["outdir"], 100)
        # scaffolds are consecutive, upper-cased slices of the genome
        self.assertTrue("".join(chunks).upper().startswith("".join(truth.values())))
        self.assertEqual(list(truth), ["scaffold1", "scaffold5", "scaffold6"])
        contigs = fasta_dict(os.path.join(info["outdir"], "contigs.fa"))
        self.assertEqual([len(s) for s in contigs.values()], [2000, 1500, 3000, 1200, 800, 400, 500])
        self.assertEqual([g["reads"] > 0 for g in gaps], [True, True, True, False])
        self.assert_gap_reads_at_positions(info)

    def test_pairs_from_both_strands_face_each_other(self):
        info = self.gen("p", layout=self.SCENARIO, both_strands=True, coverage=5)
        truth = "|".join(fasta_dict(os.path.join(info["outdir"], "truth.fa")).values())
        r1 = read_reads(info["files"]["reads"][0])
        r2 = read_reads(info["files"]["reads"][1])
        minus = 0
        for (n1, s1), (_, s2) in zip(r1, r2):
            if s1 in truth:  # plus-strand fragment: read 1 forward on the left
                a, b = truth.find(s1), truth.find(rc(s2))
            else:            # minus-strand fragment: read 2 forward on the left
                a, b = truth.find(s2), truth.find(rc(s1))
                minus += 1
            self.assertTrue(0 <= a <= b, n1)
        self.assertTrue(0 < minus < len(r1))

    def test_single_end_both_strands_with_errors(self):
        info = self.gen("s", layout=self.SCENARIO, paired=False, both_strands=True, error=0.03,
                        format="fasta")
        self.assertEqual([os.path.basename(p) for p in info["files"]["reads"]], ["reads.fa"])
        reads = {b for _, b in read_reads(info["files"]["reads"][0])}
        truth = "".join(fasta_dict(os.path.join(info["outdir"], "truth.fa")).values())
        self.assertTrue(any(rc(b) in truth for b in reads), "no minus-strand reads")
        self.assertTrue(any(b in truth for b in reads), "no plus-strand reads")
        # the gap file carries the same (erroneous) reads, turned to the plus strand
        for _, bases in read_gapfile(info["files"]["gapreads"]):
            self.assertTrue(bases in reads or rc(bases) in reads)
        rate = self.assert_gap_reads_at_positions(info, max_error=0.03)
        self.assertAlmostEqual(rate, 0.03, delta=0.01)
        self.assert_reassembles(info["outdir"], 60)     # errors never reach the truth

    def test_same_seed_same_bytes(self):
        opts = dict(layout=self.SCENARIO, gapreads_gz=True, gzip=True, error=0.01, shuffle=True)
        a = all_bytes(self.gen("a", **opts)["outdir"])
        self.assertEqual(a, all_bytes(self.gen("b", **opts)["outdir"]))
        other = all_bytes(self.gen("c", **dict(opts, seed=8))["outdir"])
        self.assertNotEqual(a["truth.fa"], other["truth.fa"])
        # read options must not move the genome
        thin = all_bytes(self.gen("d", **dict(opts, coverage=3, read_len=80))["outdir"])
        self.assertEqual(a["truth.fa"], thin["truth.fa"])

    def test_gzip_changes_only_the_packing(self):
        plain = self.gen("p", layout=self.SCENARIO)
        packed = self.gen("z", layout=self.SCENARIO, gzip=True)
        self.assertEqual([os.path.basename(p) for p in packed["files"]["reads"]],
                         ["reads_1.fq.gz", "reads_2.fq.gz"])
        for p, z in zip(plain["files"]["reads"], packed["files"]["reads"]):
            with open(p, "rb") as fh, gzip.open(z, "rb") as gz:
                self.assertEqual(gz.read(), fh.read())

    def test_shuffle_scatters_but_keeps_records(self):
        ordered = read_gapfile(self.gen("o", layout=self.SCENARIO)["files"]["gapreads"])
        shuffled = read_gapfile(self.gen("s", layout=self.SCENARIO, shuffle=True)["files"]["gapreads"])
        self.assertEqual(collections.Counter(shuffled), collections.Counter(ordered))
        numbers = [f[0] for f, _ in shuffled]
        runs = sum(1 for i, n in enumerate(numbers) if i == 0 or n != numbers[i - 1])
        self.assertGreater(runs, len(set(numbers)), "records of a gap still contiguous")

    def test_bad_layouts_are_refused(self):
        cases = {
            "gap count": [{"contigs": [500, 500], "gaps": []}],
            "empty N run": [{"contigs": [500, 500], "gaps": [[10, 0]]}],
            "overlap as long as a contig": [{"contigs": [500, 30], "gaps": [[-30, 1]]}],
            "ids not ascending": [{"id": 2, "contigs": [500]}, {"id": 2, "contigs": [500]}],
            "zero id": [{"id": 0, "contigs": [500]}],
        }
        for what, layout in cases.items():
            with self.subTest(what), self.assertRaises(ValueError):
                self.gen(what.replace(" ", "_"), scaffolds=layout)
        with self.assertRaises(ValueError):
            self.gen("short", scaffolds=[{"contigs": [500]}], length=499)
        with self.assertRaises(ValueError):
            self.gen("nogap", scaffolds=[{"contigs": [500]}], readless_gaps=[0])
        with self.assertRaises(ValueError):
            self.gen("typo", layout={"covrage": 3})

    def test_command_line(self):
        layout = json.dumps(dict(self.SCENARIO, paired=True))
        out = os.path.join(self.tmp, "cli")
        run = subprocess.run([sys.executable, os.path.join(HERE, "scenario.py"), out,
                              "--layout", layout, "--single", "--coverage", "5", "--gapreads-gz"],
                             capture_output=True, text=True, check=True)
        info = json.loads(run.stdout)
        self.assertEqual(info["options"]["paired"], False, "flags must win over the JSON description")
        self.assertEqual(info["options"]["seed"], 7)
        for path in [p for v in info["files"].values() for p in (v if isinstance(v, list) else [v])]:
            self.assertTrue(os.path.isfile(path), path)
        self.assertTrue(info["files"]["reads"][0].endswith("reads.fq"))
        bad = subprocess.run([sys.executable, os.path.join(HERE, "scenario.py"), out,
                              "--length", "100"], capture_output=True, text=True)
        self.assertEqual(bad.returncode, 2)
        self.assertIn("too short", bad.stderr)


if __name__ == "__main__":
    unittest.main()
