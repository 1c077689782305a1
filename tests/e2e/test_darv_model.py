"""End-to-end checks of darv's start-up: options, usage text and exit
statuses, the library file, scaffold splitting into the contig file and the
contig position file, loading a contig file back, and the contig k-mer index.

Runs the built binary (env BIN_DIR, else ../../build/bin) on a generated
scenario; vorn (env VORN) must load the contig file darv writes.

Run: BIN_DIR=build/bin VORN=build/bin/vorn python3 -m unittest -v test_darv_model  (from tests/e2e)
"""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402
import scenario  # noqa: E402
from e2e_common import DARV, VORN, read_contig_file  # noqa: E402

# Ids out of text order ("10" < "3"), a gap-less scaffold, gaps of one N,
# of a single base and of several hundred bases, the first contig short.
LAYOUT = [
    {"id": 3, "contigs": [60, 500, 700, 450], "gaps": [[50, 50], [300, 300], [0, 10]]},
    {"id": 10, "contigs": [520, 610, 430], "gaps": [[-25, 10], [40, 120]]},
    {"id": 12, "contigs": [800], "gaps": []},
    {"id": 25, "contigs": [350, 650], "gaps": [[20, 1]]},
]

USAGE = (
    "\t-l\t<str>\t\tlib file \n"
    "\t-c\t<str>\t\tcontig file in fasta\n"
    "\t-s\t<str>\t\tscaffold file in fasta\n"
    "\t-o\t<str>\t\toutput the reads fall in gaps \n"
    "\t-O\t<float>\t\toverlap ratio cut ratio of long reads with contig edge, default=0.3\n"
    "\t-M <float>\t\tmap ratio cut ratio of reads to contig, default =0.98\n"
    "\t-C <int>\t\tcut contig edge length (ends that face a gap only) =0\n"
    "\t-k\t<int>\t\tkmer length(1-32), default={k}\n"
    "\t-t\t<int>\t\tthread number, default=1\n"
    "\t-r\t<int>\t\tmax PE read length, default=100\n"
    "\t-m\t<int>\t\tinitialize size of hash table, default=1048576\n"
    "\t-L\t<int>\t\tcontig length cutoff, default=70\n"
    "\t-f\t<float>\t\tLoad factor 0.75\n"
    "\t-h\t\t\tthis help\n\n"
    "Example:\n"
    "./darv -l lib.cfg -s scaffold.fa -m seqlength*1/LoadFactor -o gapread.fa 2> darv.log\n"
    "./darv -l lib.cfg -c scaffold.fa.contig -m seqlength*1/LoadFactor -o gapread.fa 2> darv.log\n"
    "Attention:\n"
    "Please do not set -s and -c at the same time, or else, darv will only load and use scaffold.\n"
    "The kmer length (-k) must lie between 1 and 32: one 64-bit word holds 32 bases.\n"
    "\n\n")

SETTINGS = "initSize=1048576\nOverRatio=0.3\nContigLen=70\n"


def run(args, cwd):
    return e2e_common.run(DARV, args, cwd=cwd, timeout=120)


def read_positions(path):
    with open(path) as fh:
        return [tuple(int(x) for x in line.split("\t")) for line in fh.read().splitlines()]


def distinct_kmers(seqs, k=31, min_len=70):
    return len({s[i:i + k] for s in seqs if len(s) >= min_len for i in range(len(s) - k + 1)})


def read_truth(path):
    with open(path) as fh:
        rows = [line.rstrip("\n").split("\t") for line in fh if not line.startswith("#")]
    return [{"gap": int(r[0]), "scaffold": int(r[1]), "gap_index": int(r[2]), "n_run": int(r[3]),
             "true_length": int(r[4]),
             "left_len": int(r[6]), "right_len": int(r[7]), "reads": int(r[8])} for r in rows]


def gaps_of(contigs):
    """Gap numbers as darv hands them out: one counter over every contig
    after the first of its scaffold, in file order."""
    return [(n, sid, idx - 1, front) for n, (sid, idx, front, _) in
            enumerate(c for c in contigs if c[1] > 0)]


class DarvCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(DARV, os.X_OK):
            raise unittest.SkipTest(f"darv binary not found at {DARV}")
        cls._tmp = tempfile.TemporaryDirectory()
        cls.scen_dir = os.path.join(cls._tmp.name, "scen")
        cls.scen = scenario.generate(cls.scen_dir, seed=5, scaffolds=LAYOUT, coverage=2)
        cls.files = cls.scen["files"]
        cls.lib = os.path.join(cls._tmp.name, "lib.cfg")
        with open(cls.lib, "w") as fh:
            fh.write("[LIB]\navg_ins=400\nq1={}\nq2={}\n".format(*cls.files["reads"]))

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def setUp(self):
        self._work = tempfile.TemporaryDirectory()
        self.work = self._work.name

    def tearDown(self):
        self._work.cleanup()

    def copy_scaffolds(self):
        """The scaffold file in the test's own directory, where darv writes
        the files named after it."""
        path = os.path.join(self.work, "scaffolds.fa")
        with open(self.files["scaffolds"]) as src, open(path, "w") as dst:
            dst.write(src.read())
        return path

    def run_ok(self, *args):
        res = run(args, self.work)
        self.assertEqual(res.returncode, 0, res.stderr)
        return res


class SplitRun(DarvCase):
    def test_contig_file_equals_generator_and_vorn_loads_it(self):
        scaf = self.copy_scaffolds()
        out = os.path.join(self.work, "gapreads.fa")
        res = self.run_ok("-l", self.lib, "-s", scaf, "-o", out)

        with open(scaf + ".contig") as a, open(self.files["contigs"]) as b:
            self.assertEqual(a.read(), b.read())
        contigs = read_contig_file(scaf + ".contig")
        truth = read_truth(self.files["truth_tsv"])
        self.assertEqual(gaps_of(contigs),
                         [(g["gap"], g["scaffold"], g["gap_index"], g["n_run"]) for g in truth])

        # Contig positions: 0-based start and exclusive end in the scaffold
        # sequence; the gap in front of each contig spans the bases between.
        positions = read_positions(scaf + ".contigPos")
        self.assertEqual([(p[0], p[1]) for p in positions], [(c[0], c[1]) for c in contigs])
        prev_end = {}
        for (sid, idx, start, end), (_, _, front, seq) in zip(positions, contigs):
            self.assertEqual(end - start, len(seq))
            self.assertEqual(start - prev_end.get(sid, 0), front)
            prev_end[sid] = end

        self.assertTrue(os.path.exists(out))
        count = distinct_kmers([c[3] for c in contigs])
        pairs = self.scen["n_reads"] // 2
        found = len(open(out).read().split("\n")) // 2
        self.assertRegex(res.stderr, "^" + re.escape(
            SETTINGS + f"Starting load lib file {self.lib}\nFind lib number: 1\n"
            "pair file number of lib 0 is 1\nLib file load finished!\n"
            "Max small insert is 400\tbig gap length: 500\t Max insert: 400\n"
            "Scaffold Initialization finished!\nPrint contigs finished!\nLoad scaffolds finished!\n"
            "Fetch kmers finished!\nInitialize finished!\n1 threads created!\n"
            "Starting to find reads for each gap in 1 librarys.\nProcessing library 1...\n"
            "\t processing pair-end read files in 1 librarys...\n"
            f"bufferNum: {pairs}\nLoad pair-end reads in *.fq format done!\n"
            f"{found} reads were found in gaps.\n\tlibrary 1 done.\n\tprocessing pair-end read files done!\n"
            f"Find reads in gaps done! There are {found} reads found. Used time: ") + r"\d+" + re.escape(
            "s.\nAll the libs treated finish!\nOutput gaps information done!\nlib clear done!\n"
            f"kmerHash->count: {count}\nkmerHash->size: 1048583\nFree resource done!\n") + "$")

        # vorn loads the contig file as it stands, with the generator's gap
        # reads: every gap with reads comes back under its number and length.
        if not os.access(VORN, os.X_OK):
            self.skipTest(f"vorn binary not found at {VORN}")
        vout = os.path.join(self.work, "vorn")
        os.mkdir(vout)
        v = e2e_common.run(VORN, ["-g", self.files["gapreads"], "-c", scaf + ".contig", "-o", vout], timeout=300)
        self.assertEqual(v.returncode, 0, v.stderr)
        self.assertIn(f"contig number count finished!\t{len(LAYOUT)}\n", v.stderr)
        got = sorted((int(m[0]), int(m[1]), int(m[2]), int(m[3]), int(m[4]), int(m[5])) for m in re.findall(
            r"^>gap(\d+)\t-?\d+\t(\d+)\tscaffold(\d+)\t(\d+)\t(\d+)\t(\d+)$", v.stdout, re.M))
        # A gap whose contigs overlap is filled by cutting the overlap from the left one.
        self.assertEqual(got, sorted((g["gap"], g["n_run"], g["scaffold"], g["gap_index"],
                                      g["left_len"] + min(g["true_length"], 0), g["right_len"])
                                     for g in truth if g["reads"] > 0))

    def test_contig_file_input_builds_the_same_index(self):
        scaf = self.copy_scaffolds()
        split = self.run_ok("-l", self.lib, "-s", scaf, "-o", "a.fa")
        before = sorted(os.listdir(self.work))
        loaded = self.run_ok("-l", self.lib, "-c", scaf + ".contig", "-o", "b.fa")
        self.assertIn("Only set -c, load contig directly!\nStart to count contig number\n"
                      "Scaffold Initialization finished!\nFetch kmers finished!\n", loaded.stderr)
        count = re.search(r"kmerHash->count: (\d+)\n", split.stderr).group(1)
        self.assertIn(f"kmerHash->count: {count}\n", loaded.stderr)
        # nothing is split or written again; the per-gap summary goes to the
        # working directory
        self.assertEqual(sorted(os.listdir(self.work)), sorted(before + ["b.fa", ".gapsinfo"]))
        self.assertNotIn("Print contigs finished!", loaded.stderr)

        # -s and -c together: only the scaffold file is used
        both = self.run_ok("-l", self.lib, "-c", "missing.contig", "-s", scaf, "-o", "c.fa")
        self.assertIn("Load scaffolds finished!\n", both.stderr)
        self.assertNotIn("Only set -c", both.stderr)

    def test_edge_cut_keeps_positions_true(self):
        scaf = self.copy_scaffolds()
        self.run_ok("-l", self.lib, "-s", scaf, "-o", "g.fa", "-C", 20, "-r", 100)
        plain = read_contig_file(self.files["contigs"])
        cut = read_contig_file(scaf + ".contig")
        self.assertEqual([c[:2] for c in cut], [c[:2] for c in plain])
        last = {sid: idx for sid, idx, _, _ in plain}
        carried = {}
        for (sid, idx, front, seq), (_, _, cfront, cseq) in zip(plain, cut):
            # only a contig end that faces a gap is cut (the gap-less
            # scaffold 12 keeps its ends), and only on a long contig
            trimmed = len(seq) >= 2 * (100 + 20)
            head = 20 if trimmed and idx > 0 else 0
            tail = 20 if trimmed and idx < last[sid] else 0
            self.assertEqual(cseq, seq[head:len(seq) - tail])
            # the bases cut from both contig ends join the gap between them
            self.assertEqual(cfront, front + carried.get(sid, 0) + head)
            carried[sid] = tail
        positions = read_positions(scaf + ".contigPos")
        prev_end = {}
        for (sid, idx, start, end), (_, _, front, seq) in zip(positions, cut):
            self.assertEqual((end - start, start - prev_end.get(sid, 0)), (len(seq), front))
            prev_end[sid] = end
        if os.access(VORN, os.X_OK):
            vout = os.path.join(self.work, "vorn")
            os.mkdir(vout)
            open(os.path.join(self.work, "empty.fa"), "w").close()
            v = e2e_common.run(VORN, ["-g", "empty.fa", "-c", scaf + ".contig", "-o", vout], cwd=self.work,
                               timeout=300)
            self.assertEqual(v.returncode, 0, v.stderr)
            # Without reads vorn writes every gap as its N run: each scaffold
            # comes back whole, its cut bases N's inside its gaps, none lost
            # at its ends.
            scaffolds = e2e_common.read_fasta(scaf, key=e2e_common.scaffold_id)
            filled = e2e_common.filled_scaffolds(vout)
            self.assertEqual(set(filled), set(scaffolds))
            for sid, seq in scaffolds.items():
                got = filled[sid]
                self.assertEqual(len(got), len(seq), sid)
                self.assertTrue(all(a == b or a == "N" for a, b in zip(got, seq)), sid)
                self.assertEqual((got[:20], got[-20:]), (seq[:20], seq[-20:]), sid)


class ExitStatuses(DarvCase):
    def write(self, name, text):
        return e2e_common.write_text(self.work, name, text)

    def test_usage_text(self):
        # Asked for, the usage text ends with status 0; shown for an unknown
        # option (named on standard error) or no argument, with status 1.
        for args, k, status, err in [([], 31, 1, ""), (["-h"], 31, 0, ""), (["--help"], 31, 0, ""),
                                     (["-k", 41, "-z"], 41, 1, 'Unknown option "-z"\n'),
                                     (["-l", self.lib, "-x", "1"], 31, 1, 'Unknown option "-x"\n')]:
            with self.subTest(args=args):
                res = run(args, self.work)
                self.assertEqual(res.returncode, status)
                self.assertEqual(res.stdout, USAGE.format(k=k))
                self.assertEqual(res.stderr, err)

    def test_statuses_and_messages(self):
        lib = self.lib
        scaf = self.copy_scaffolds()
        bad_header = self.write("bad.fa", ">scaffold1\nACGT\n>scaffold7 Chr1\nACGT\n")
        no_tab = self.write("notab.contig", ">scaffold1_0\t0\nACGT\n>scaffold1_1 5\nACGT\n")
        cases = [
            # (arguments, status, stderr, stdout); None = not compared
            (["-l", "nolib", "-s", scaf, "-o", "o.fa", "stray"], 255,
             SETTINGS + "Please check input!\nThe argument \"stray\" is no option: each option is '-' and a letter, "
             "followed by its value\n", ""),
            (["-s", scaf, "-o", "o.fa"], 1, "Please check input lib file!\nNo library file given (-l)\n", ""),
            (["-l", lib, "-s"], 1, "Option -s needs a value\n", ""),
            (["-l", lib, "-s", scaf, "-o", "o.fa", "-t", 0], 1, None, ""),
            (["-l", lib, "-s", scaf, "-o", "o.fa", "-k", 33], 1, None, ""),
            (["-l", lib, "-s", scaf, "-o", "o.fa", "-L", 0], 1, None, ""),
            (["-l", lib, "-s", scaf, "-o", "o.fa", "-C", -1], 1, None, ""),
            (["-l", lib, "-s", scaf, "-o", "o.fa", "-r", 0], 1, None, ""),
            (["-l", lib, "-s", scaf, "-o", "o.fa", "-m", -5], 1, None, ""),
            (["-l", lib, "-s", scaf, "-o", "o.fa", "-f", "nan"], 1, None, ""),
            (["-l", "nolib", "-s", scaf, "-o", "o.fa"], 255,
             SETTINGS + "Fail to open nolib\nnolib: No such file or directory\n", ""),
            (["-l", lib, "-s", scaf, "-o", "nodir/o.fa"], 1, "Fail creat file: nodir/o.fa\n", ""),
            (["-l", lib, "-o", "o.fa"], 1, "Please input scaffold sequence or contig sequence!\n", ""),
            (["-l", lib, "-s", "none.fa", "-o", "o.fa"], 255,
             "Fail to load file none.fa\nnone.fa: No such file or directory\n", ""),
            (["-l", lib, "-s", bad_header, "-o", "o.fa"], 3, "\">scaffold7 Chr1\"", ""),
            (["-l", lib, "-c", no_tab, "-o", "o.fa"], 255, "no contig before gap len, please check!\n", ""),
            (["-l", lib, "-c", "none.contig", "-o", "o.fa"], 255, "Fail to load file none.contig\n", ""),
        ]
        for args, status, err, out in cases:
            with self.subTest(args=args):
                res = run(args, self.work)
                self.assertEqual(res.returncode, status, res.stderr)
                if err is not None and err.startswith(SETTINGS):
                    self.assertEqual(res.stderr, err)
                elif err is not None:
                    self.assertTrue(res.stderr.endswith(err) or err in res.stderr, res.stderr)
                else:
                    self.assertTrue(res.stderr.strip(), "a refused value is named")
                self.assertEqual(res.stdout, out)


if __name__ == "__main__":
    unittest.main()
