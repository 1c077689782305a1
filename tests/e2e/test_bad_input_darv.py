"""darv on bad input and odd options, run as a user would on the bundled
example: a library file from which no read file is taken, numbers that do
not fit, option values that are no number or out of range, and the hints a
user needs when nothing is placed; then one table of inputs found by
fuzzing (pipes and FIFOs, bytes that are no bases, FASTQ quality lines,
library lines, stray arguments, header forms, gzip tails), each with the
status and message it ends with."""

import gzip
import os
import shutil
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import DARV, EXAMPLES, VORN, run  # noqa: E402


class DarvInput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="darv_bad_")
        cls.scaf = os.path.join(cls.tmp, "scaffolds.fa")
        shutil.copy(os.path.join(EXAMPLES, "scaffolds.fa"), cls.scaf)
        cls.r1 = os.path.join(EXAMPLES, "reads_1.fq.gz")
        cls.r2 = os.path.join(EXAMPLES, "reads_2.fq.gz")
        cls.pair = f"q1={cls.r1}\nq2={cls.r2}\n"
        cls.lib = cls.write("lib.cfg", "[LIB]\navg_ins=400\n" + cls.pair)
        # The pairs as plain FASTQ, in two files and interleaved.
        with gzip.open(cls.r1, "rt") as fh:
            cls.fq1 = fh.read()
        with gzip.open(cls.r2, "rt") as fh:
            cls.fq2 = fh.read()
        a, b = cls.fq1.splitlines(keepends=True), cls.fq2.splitlines(keepends=True)
        cls.interleaved = "".join("".join(a[i:i + 4] + b[i:i + 4]) for i in range(0, len(a), 4))
        cls.p1 = cls.write("r1.fq", cls.fq1)
        cls.p2 = cls.write("r2.fq", cls.fq2)
        cls.pab = cls.write("ab.fq", cls.interleaved)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    @classmethod
    def write(cls, name, data):
        path = os.path.join(cls.tmp, name)
        with open(path, "wb" if isinstance(data, bytes) else "w") as fh:
            fh.write(data)
        return path

    def run_darv(self, args):
        return run(DARV, args, cwd=self.tmp, timeout=300)

    def test_library_files_that_name_no_read_file(self):
        cases = [
            ("empty", ""),
            ("binary", bytes(range(256)) * 4),
            ("no [LIB] line", "avg_ins=400\n" + self.pair),
            ("[LIB] without files", "[LIB]\navg_ins=400\nmin_ins=300\n"),
            ("files before [LIB]", self.pair + "[LIB]\navg_ins=400\n"),
        ]
        for name, text in cases:
            with self.subTest(name):
                lib = self.write("nofiles.cfg", text)
                out = os.path.join(self.tmp, "g.fa")
                if os.path.exists(out):
                    os.remove(out)
                res = self.run_darv(["-l", lib, "-s", self.scaf, "-o", out])
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                self.assertIn(f"The library file {lib} names no read file", res.stderr)
                self.assertFalse(os.path.exists(out))  # refused before the gap read file is made

    def test_lines_that_are_ignored_are_named(self):
        lib = self.write("noisy.cfg", "# library of the example\n\nmax_rd_len=100\n[LIB]\navg_ins = 400\n"
                                      "avg_ins=400\nrank=1\nthis is no setting\n" + self.pair)
        res = self.run_darv(["-l", lib, "-s", self.scaf, "-o", "g.fa"])
        self.assertEqual(res.returncode, 0, res.stderr[-1000:])
        w = f"Warning: library file {lib}, line "
        for line in (w + '3 "max_rd_len=100" has an unknown key (no blanks around \'=\'); ignored\n',
                     w + '5 "avg_ins = 400" has an unknown key (no blanks around \'=\'); ignored\n',
                     w + '7 "rank=1" has an unknown key (no blanks around \'=\'); ignored\n',
                     w + '8 "this is no setting" is no "[LIB]" line and no key=value line; ignored\n'):
            self.assertIn(line, res.stderr)
        self.assertEqual(res.stderr.count("Warning: library file"), 4)

    def test_numbers_that_do_not_fit(self):
        cases = [("avg_ins", "4000000000"), ("avg_ins", "99999999999999999999"), ("max_ins", "3e9"),
                 ("min_ins", "abc"), ("reads_sum", "-1"), ("pair_reads_sum", "4294967296")]
        for key, value in cases:
            with self.subTest(key=key, value=value):
                lib = self.write("big.cfg", f"[LIB]\n{key}={value}\n" + self.pair)
                res = self.run_darv(["-l", lib, "-s", self.scaf, "-o", "g.fa"])
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                self.assertIn(f"Library file {lib}, line 2: the value of {key} \"{value}\" is not a whole number "
                              "from ", res.stderr)

    def test_option_values(self):
        base = ["-l", self.lib, "-s", self.scaf, "-o", "g.fa"]
        cases = [
            (["-k", "25x"], 'Option -k: "25x" is not a whole number\n'),
            (["-m", "abc"], 'Option -m: "abc" is not a whole number from 0\n'),
            (["-t", "4"*12], f'Option -t: "{"4"*12}" is not a whole number in the range of an int\n'),
            (["-k", "4294967327"], 'Option -k: "4294967327" is not a whole number in the range of an int\n'),
            (["-f", "nan"], 'Option -f: "nan" is not a finite number\n'),
            (["-O", "inf"], 'Option -O: "inf" is not a finite number\n'),
            (["-M", "0.9x"], 'Option -M: "0.9x" is not a number\n'),
            (["-t", "2000"], "The thread number (-t) must lie between 1 and 1024, not 2000\n"),
            (["-k", "0"], "The kmer length (-k) must lie between 1 and 32, not 0\n"),
            (["-L", "0"], "The contig length cutoff (-L) must be at least 1, not 0\n"),
            (["-O", "1.5"], "The overlap ratio (-O) must lie between 0 and 1, not 1.5\n"),
            (["-M", "2"], "The map ratio (-M) must lie between 0 and 1, not 2\n"),
            (["-f", "1"], "The load factor (-f) must lie above 0 and below 1, not 1\n"),
            (["-f", "0"], "The load factor (-f) must lie above 0 and below 1, not 0\n"),
        ]
        for opts, message in cases:
            with self.subTest(opts=opts):
                res = self.run_darv(base + opts)
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                self.assertIn(message, res.stderr)
        res = self.run_darv(["-l", self.lib, "-s", self.scaf])
        self.assertEqual(res.returncode, 1)
        self.assertIn("No gap read file given (-o)\n", res.stderr)
        self.assertNotIn("Fail creat file", res.stderr)

    def test_contig_length_cutoff_below_k(self):
        # Contigs shorter than k give no k-mers; the run goes on.
        res = self.run_darv(["-l", self.lib, "-s", self.scaf, "-o", "g.fa", "-L", "20", "-k", "31"])
        self.assertEqual(res.returncode, 0, res.stderr[-1000:])
        self.assertIn("ContigLen=20\n", res.stderr)

    def test_messages_name_their_file_on_standard_error(self):
        missing = os.path.join(self.tmp, "missing.fa")
        res = self.run_darv(["-l", self.lib, "-s", missing, "-o", "g.fa"])
        self.assertEqual((res.returncode, res.stdout), (255, ""))
        self.assertIn(f"Fail to load file {missing}\n{missing}: No such file or directory\n", res.stderr)
        res = self.run_darv(["-l", self.lib, "-s", self.tmp, "-o", "g.fa"])
        self.assertEqual((res.returncode, res.stdout), (255, ""))
        self.assertIn(f"Fail to load file {self.tmp}\n{self.tmp}: is a directory, not a file\n", res.stderr)

        empty = self.write("empty.fq", "")
        plain = self.write("reads.fq", "@r\nACGT\n+\nIIII\n")
        # No refused run cuts the gap read file of an earlier run: a read file
        # that cannot be opened is found before the run writes anything, one
        # that opens is read into a file of the run's own.
        cases = [
            # (library text, messages)
            (f"[LIB]\nq={self.tmp}/none.fq\n", ["[ERROR]: can't open input file\n",
                                                f"{self.tmp}/none.fq: No such file or directory\n"]),
            (f"[LIB]\nq1={plain}\nq2={plain}x\n", [f"msg.cfg, line 2: q1 names the first file of a pair in a "
                                                   "library without avg_ins\n"]),
            (f"[LIB]\navg_ins=400\nq1={plain}\nq2={self.tmp}/none2.fq\n",
             ["[ERROR]: can't open pair-end read files\n", f"{self.tmp}/none2.fq: No such file or directory\n"]),
            (f"[LIB]\navg_ins=400\np={empty}\n", [" reads should be kept in *.fa or *.fq format!\n",
                                                   f"{empty} is empty or begins with an empty line\n"]),
            (f"[LIB]\nf={self.lib}\n", ["Input files should be in *.fa or *.fq format!\n",
                                        f"{self.lib} begins with '[', not with '>' or '@'\n"]),
        ]
        earlier = ">0\t100\t-5\t1\t0\t400\nACGT\n"
        out = os.path.join(self.tmp, "g.fa")
        for text, messages in cases:
            with self.subTest(lib=text):
                lib = self.write("msg.cfg", text)
                self.write("g.fa", earlier)
                res = self.run_darv(["-l", lib, "-s", self.scaf, "-o", "g.fa"])
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                for m in messages:
                    self.assertIn(m, res.stderr)
                with open(out) as fh:
                    self.assertEqual(fh.read(), earlier)
        # A gap read file that cannot be made is named first, as ever.
        lib = self.write("msg.cfg", cases[0][0])
        res = self.run_darv(["-l", lib, "-s", self.scaf, "-o", os.path.join(self.tmp, "none", "g.fa")])
        self.assertEqual(res.returncode, 1, res.stderr[-1000:])
        self.assertIn(f"Fail creat file: {self.tmp}/none/g.fa\n", res.stderr)
        self.assertNotIn("[ERROR]", res.stderr)

    def test_outputs_are_never_inputs(self):
        # The contig, contig position and summary files of the run must not
        # be read files (or the library file): they would be cut before read.
        for suffix in (".contig", ".contigPos", ".gapsinfo"):
            with self.subTest(suffix):
                reads = self.scaf + suffix
                shutil.copy(self.r1, reads)
                with open(reads, "rb") as fh:
                    before = fh.read()
                lib = self.write("own.cfg", f"[LIB]\nq={reads}\n")
                res = self.run_darv(["-l", lib, "-s", self.scaf, "-o", "g.fa"])
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                self.assertIn(f"The output file {reads} is the input file {reads}\n", res.stderr)
                with open(reads, "rb") as fh:
                    self.assertEqual(fh.read(), before)
                os.remove(reads)
        # A link that leads nowhere yet is caught once the gap read file is
        # made: the contig positions would be written over the gap reads.
        for link, target in ((self.scaf + ".contigPos", "new.fa"), ("new.fa", self.scaf + ".contig")):
            with self.subTest(link=link):
                for f in (link, target):
                    if os.path.lexists(os.path.join(self.tmp, f)):
                        os.remove(os.path.join(self.tmp, f))
                os.symlink(target, os.path.join(self.tmp, link))
                res = self.run_darv(["-l", self.lib, "-s", self.scaf, "-o", "new.fa"])
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                name = link if link != "new.fa" else target
                self.assertIn(f"The gap read file new.fa is also the output file {name}\n", res.stderr)
                os.remove(os.path.join(self.tmp, link))

    SIDE = ("scaffolds.fa.contig", "scaffolds.fa.contigPos", "scaffolds.fa.gapsinfo")

    def folder(self, name):
        """A folder of its own holding a copy of the example scaffolds."""
        d = os.path.join(self.tmp, name)
        os.makedirs(d)
        shutil.copy(self.scaf, d)
        return d

    def rerun_options(self, args):
        """darv's options for a run in a test folder: the library, the
        scaffolds and g.fa, with `args` (pairs of option and value) in
        place of them or added; -c takes the place of -s."""
        opts = {"-l": self.lib, "-s": "scaffolds.fa", "-o": "g.fa"}
        if "-c" in args:
            del opts["-s"]
        for i in range(0, len(args), 2):
            opts[args[i]] = args[i + 1]
        return opts

    def rerun_args(self, args):
        return [a for kv in self.rerun_options(args).items() for a in kv]

    @staticmethod
    def snapshot(d):
        """Every name under d: a link's text, a file's bytes, a folder's mode."""
        seen = {}
        for root, dirs, files in os.walk(d):
            for name in dirs + files:
                path = os.path.join(root, name)
                rel = os.path.relpath(path, d)
                if os.path.islink(path):
                    seen[rel] = ("link", os.readlink(path))
                elif os.path.isdir(path):
                    seen[rel] = ("folder",)
                else:
                    with open(path, "rb") as fh:
                        seen[rel] = ("file", fh.read())
        return seen

    def reference(self):
        """The four outputs of a plain run on the example: {name: bytes}."""
        if not hasattr(DarvInput, "_reference"):
            d = self.folder("reference")
            res = run(DARV, ["-l", self.lib, "-s", "scaffolds.fa", "-o", "g.fa"], cwd=d, timeout=300)
            self.assertEqual(res.returncode, 0, res.stderr[-1000:])
            DarvInput._reference = {n: self.snapshot(d)[n][1] for n in ("g.fa",) + self.SIDE}
        return DarvInput._reference

    def test_outputs_never_meet_through_links(self):
        # Any two files the run writes, or one it writes and one it reads,
        # that end in one file through links (dangling or not, chains, linked
        # folders, hard links) are refused by name before anything is made.
        contig_run = ["-c", "contigs.fa"]
        cases = [
            # (name, files, links, hard links, arguments, message); links and
            # hard links as (name, what it leads to), in order.
            ("summary a dangling link to the contig file", {}, [("scaffolds.fa.gapsinfo", "scaffolds.fa.contig")],
             [], [], "The output file scaffolds.fa.contig is also the output file scaffolds.fa.gapsinfo\n"),
            ("summary a link to the contig file of an earlier run", {"scaffolds.fa.contig": "old"},
             [("scaffolds.fa.gapsinfo", "scaffolds.fa.contig")], [], [],
             "The output file scaffolds.fa.contig is also the output file scaffolds.fa.gapsinfo\n"),
            ("a chain of dangling links through another folder", {},
             [("scaffolds.fa.contigPos", "hop"), ("hop", "sub/hop"), ("sub/hop", "../scaffolds.fa.gapsinfo")], [], [],
             "The output file scaffolds.fa.contigPos is also the output file scaffolds.fa.gapsinfo\n"),
            # A loop leads to no file: it cannot be opened, as ever, and the
            # loop stays.
            ("a loop of links for two outputs", {},
             [("scaffolds.fa.contig", "loop"), ("loop", "scaffolds.fa.contig"), ("scaffolds.fa.gapsinfo", "loop")],
             [], [], "Can't open output file: scaffolds.fa.contig\n"
                     "scaffolds.fa.contig: Too many levels of symbolic links\n"),
            ("summary a hard link of the contig file", {"scaffolds.fa.contig": "old"}, [],
             [("scaffolds.fa.gapsinfo", "scaffolds.fa.contig")], [],
             "The output file scaffolds.fa.contig is also the output file scaffolds.fa.gapsinfo\n"),
            ("contig file a link to a read file", {}, [("scaffolds.fa.contig", self.r1)], [], [],
             f"The output file scaffolds.fa.contig is the input file {self.r1}\n"),
            ("gap read file a dangling link to the summary", {}, [("g.fa", "scaffolds.fa.gapsinfo")], [], [],
             "The gap read file g.fa is also the output file scaffolds.fa.gapsinfo\n"),
            ("gap read file named as a contig file not made yet", {}, [], [], ["-o", "scaffolds.fa.contig"],
             "The gap read file scaffolds.fa.contig is also the output file scaffolds.fa.contig\n"),
            ("gap read file in a linked folder", {}, [("out", ".")], [], ["-o", "out/scaffolds.fa.contigPos"],
             "The gap read file out/scaffolds.fa.contigPos is also the output file scaffolds.fa.contigPos\n"),
            ("gap read file named as a read file not there", {}, [], [],
             ["-l", "own.cfg", "-o", "none.fq"], "The gap read file none.fq is the input file none.fq\n"),
            ("contig run, gap read file a dangling link to the summary", {"contigs.fa": self.reference()
                                                                          ["scaffolds.fa.contig"]},
             [("g.fa", ".gapsinfo")], [], contig_run, "The gap read file g.fa is also the output file .gapsinfo\n"),
        ]
        for k, (name, files, links, hard, args, message) in enumerate(cases):
            with self.subTest(name):
                d = self.folder(f"links{k}")
                os.makedirs(os.path.join(d, "sub"))
                self.write(os.path.join(d, "own.cfg"), "[LIB]\nq=none.fq\n")
                for f, text in files.items():
                    self.write(os.path.join(d, f), text)
                for link, to in links:
                    os.symlink(to, os.path.join(d, link))
                for link, to in hard:
                    os.link(os.path.join(d, to), os.path.join(d, link))
                before = self.snapshot(d)
                res = run(DARV, self.rerun_args(args), cwd=d, timeout=300)
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                self.assertIn(message, res.stderr)
                self.assertEqual(self.snapshot(d), before)  # nothing made, nothing written, no file left behind

        # The boundary: links that lead to files of their own are written
        # through; the links stay links and their ends get what a plain run
        # writes (the one at the end of two links too).
        d = self.folder("through")
        out = os.path.join(d, "out")
        os.makedirs(out)
        self.write(os.path.join(out, "summary"), "earlier summary\n")
        for link, to in (("g.fa", "out/g.fa"), ("scaffolds.fa.contig", "hop"), ("hop", "out/contig"),
                         ("scaffolds.fa.gapsinfo", os.path.join(out, "summary"))):
            os.symlink(to, os.path.join(d, link))
        res = run(DARV, ["-l", self.lib, "-s", "scaffolds.fa", "-o", "g.fa"], cwd=d, timeout=300)
        self.assertEqual(res.returncode, 0, res.stderr[-1000:])
        got = self.snapshot(d)
        ref = self.reference()
        self.assertEqual(got["g.fa"], ("link", "out/g.fa"))
        self.assertEqual(got["hop"], ("link", "out/contig"))
        self.assertEqual(got["out/g.fa"], ("file", ref["g.fa"]))
        self.assertEqual(got["out/contig"], ("file", ref["scaffolds.fa.contig"]))
        self.assertEqual(got["out/summary"], ("file", ref["scaffolds.fa.gapsinfo"]))
        self.assertEqual(got["scaffolds.fa.contigPos"], ("file", ref["scaffolds.fa.contigPos"]))
        # No file of the run's own is left beside them.
        self.assertEqual(sorted(got), ["g.fa", "hop", "out", "out/contig", "out/g.fa", "out/summary", "scaffolds.fa"]
                         + list(self.SIDE))

    def test_a_refused_rerun_keeps_the_earlier_outputs(self):
        # Whatever refuses a rerun, early or while the reads are read, the gap
        # read file and the side files of the earlier run stay as they were;
        # a run that succeeds replaces them all, keeping their modes.
        d = self.folder("rerun")
        sub = os.path.join(d, "sub")
        os.makedirs(sub)
        shutil.copy(self.scaf, os.path.join(d, "contigs.fa"))
        with open(self.scaf) as fh:
            text = fh.read()
        lines = text.split("\n")
        late = len(lines) - 3  # a sequence line of the last scaffold
        bad_letter = "\n".join(lines[:late] + ["ACGT-ACGT"] + lines[late + 1:])
        repeated_id = text + ">scaffold1\nACGT\n"
        good = "@r\nACGT\n+\nIIII\n"
        short = self.write(os.path.join(d, "short.fq"), good + "@s\nACGT\n+\nIII\n")
        sanitized = os.environ.get("GAPFILL_SANITIZE") == "1"
        cases = [
            # (name, arguments, scaffold text, status, message)
            ("mistyped scaffold file", ["-s", "scaffolds.fx"], None, 255, "Fail to load file scaffolds.fx\n"),
            ("scaffold file a folder", ["-s", "sub"], None, 255, "sub: is a directory, not a file\n"),
            ("mistyped contig file", ["-c", "contigs.fx"], None, 255, "Fail to load file contigs.fx\n"),
            ("contig file a folder", ["-c", "sub"], None, 255, "sub: is a directory, not a file\n"),
            ("no letter in the last scaffold", [], bad_letter, 255, "the sequence line holds '-' at column 5"),
            ("a repeated id after the last scaffold", [], repeated_id, 3, "repeats the scaffold id 1\n"),
            ("a load factor too small for the k-mers", ["-f", "1e-11"], None, 1, "Cannot allocate the k-mer index: "),
            ("a malformed read file, three workers", ["-t", "3", "-l", f"[LIB]\nq={short}\n"], None, 1,
             f"[ERROR]: line 8 of {short} holds 3 quality values for a read of 4 bases\n"),
            ("a read file that is a folder", ["-l", f"[LIB]\nq={sub}\n"], None, 1,
             f"[ERROR]: {sub} is a directory, not a read file\n"),
            ("the second file of a pair a folder", ["-l", f"[LIB]\navg_ins=400\nq1={self.p1}\nq2={sub}\n"], None,
             1, f"[ERROR]: {sub} is a directory, not a read file\n"),
        ]
        earlier = {n: f"earlier {n}\n".encode() for n in ("g.fa", ".gapsinfo") + self.SIDE}
        for n, data in earlier.items():
            self.write(os.path.join(d, n), data)
            os.chmod(os.path.join(d, n), 0o640)
        for name, args, scaffolds, status, message in cases:
            if sanitized and "load factor" in name:
                continue  # the sanitizer's allocator ends an allocation that size itself
            with self.subTest(name):
                if scaffolds is not None:
                    self.write(os.path.join(d, "scaffolds.fa"), scaffolds)
                before = self.snapshot(d)
                opts = self.rerun_options(args)
                if opts["-l"].startswith("[LIB]"):
                    opts["-l"] = self.write(os.path.join(d, "sub", "t.cfg"), opts["-l"])
                    before = self.snapshot(d)
                res = run(DARV, [a for kv in opts.items() for a in kv], cwd=d, timeout=300)
                self.assertEqual(res.returncode, status, res.stderr[-1000:])
                self.assertIn(message, res.stderr)
                self.assertEqual(self.snapshot(d), before)
                for n, data in earlier.items():
                    with open(os.path.join(d, n), "rb") as fh:
                        self.assertEqual(fh.read(), data, n)
                shutil.copy(self.scaf, d)
        res = run(DARV, ["-l", self.lib, "-s", "scaffolds.fa", "-o", "g.fa"], cwd=d, timeout=300)
        self.assertEqual(res.returncode, 0, res.stderr[-1000:])
        got = self.snapshot(d)
        for n, data in self.reference().items():
            self.assertEqual(got[n], ("file", data), n)
            self.assertEqual(os.stat(os.path.join(d, n)).st_mode & 0o777, 0o640, n)
        self.assertEqual(got[".gapsinfo"], ("file", earlier[".gapsinfo"]))  # not a file of a -s run

    def test_lower_case_scaffolds_and_no_read_placed(self):
        with open(self.scaf) as fh:
            text = fh.read()
        lower = self.write("lower.fa", "".join(line if line.startswith(">") else line.lower()
                                               for line in text.splitlines(keepends=True)))
        res = self.run_darv(["-l", self.lib, "-s", lower, "-o", "g.fa"])
        self.assertEqual(res.returncode, 0, res.stderr[-1000:])
        self.assertEqual(res.stderr.count("lower-case contig bases never anchor reads"), 1)
        self.assertRegex(res.stderr, f"Warning: {lower} holds [0-9]+ lower-case contig bases; lower-case contig "
                                     "bases never anchor reads\n")
        self.assertIn("Warning: no read was placed in any gap; the gap read file g.fa is empty\n", res.stderr)
        res = self.run_darv(["-l", self.lib, "-s", self.scaf, "-o", "g.fa"])
        self.assertEqual(res.returncode, 0)
        self.assertNotIn("Warning", res.stderr)

    def test_contig_files_are_refused_as_vorn_refuses_them(self):
        """darv -c and vorn -c on the same faulty contig file: both end with
        status 255 and the same line naming the file, the line and the
        fault (before, darv took holes, repeated and non-numeric indexes)."""
        if not os.access(VORN, os.X_OK):
            self.skipTest(f"vorn binary not found at {VORN}")
        gaps = self.write("one.gap", ">0\t5\t0\t1\t0\t0\nACGT\n")
        cases = {
            "no '_'": ">scaffold1\t0\nAC\n",
            "TAB before '_'": ">scaffold1\t0_1\nAC\n",
            "no TAB": ">scaffold1_0\t0\nAC\n>scaffold1_1 5\nAC\n",
            "id not a number": ">scaffold1_0\t0\nAC\n>scaffoldX_0\t0\nAC\n",
            "id 0": ">scaffold0_0\t0\nAC\n",
            "id beyond int": ">scaffold2147483648_0\t0\nAC\n",
            "index not a number": ">scaffold1_0\t0\nAC\n>scaffold1_one\t5\nAC\n",
            "index repeated": ">scaffold1_0\t0\nAC\n>scaffold1_1\t5\nAC\n>scaffold1_1\t5\nAC\n",
            "index repeated in another spelling": ">scaffold7_0\t0\nAC\n>scaffold07_0\t0\nAC\n",
            "hole": ">scaffold1_0\t0\nAC\n>scaffold1_2\t5\nAC\n",
            "contig 0 missing": ">scaffold1_0\t0\nAC\n>scaffold2_1\t5\nAC\n",
            "hole before records split up": ">scaffold1_0\t0\nA\n>scaffold2_0\t0\nC\n>scaffold1_2\t4\nG\n",
            "negative N run": ">scaffold1_0\t0\nAC\n>scaffold1_1\t-50\nAC\n",
            "N run 12x": ">scaffold1_0\t12x\nAC\n",
            "N run past the bound": ">scaffold1_0\t0\nAC\n>scaffold1_1\t100000001\nAC\n",
        }
        for k, (name, text) in enumerate(cases.items()):
            with self.subTest(name):
                path = self.write(f"bad{k}.contig", text)
                d = self.run_darv(["-l", self.lib, "-c", path, "-o", f"bad{k}.gap"])
                os.mkdir(os.path.join(self.tmp, f"v{k}"))
                v = run(VORN, ["-g", gaps, "-c", path, "-o", os.path.join(self.tmp, f"v{k}")], timeout=60)
                self.assertEqual((d.returncode, v.returncode), (255, 255), d.stderr + v.stderr)
                lines = [[x for x in r.stderr.splitlines() if x.startswith("Contig file ")] for r in (d, v)]
                self.assertEqual(len(lines[0]), 1, d.stderr)
                self.assertTrue(lines[0][0].startswith(f"Contig file {path}, line "), d.stderr)
                self.assertEqual(lines[0], lines[1])
                self.assertNotIn("Fetch kmers", d.stderr)

    def test_bad_inputs_table(self):
        tmp = self.tmp
        w = self.write
        with open(self.scaf) as fh:
            scaf_lines = fh.read().split("\n")

        def scaffolds(name, line_no, line):
            """The example scaffolds with line line_no (from 1) replaced."""
            lines = list(scaf_lines)
            lines[line_no - 1] = line
            return w(name, "\n".join(lines).encode("latin-1"))

        made = []

        def lib(text):
            """A library file of its own (t.cfg in a folder of its own)."""
            made.append(text)
            os.makedirs(os.path.join(tmp, f"l{len(made)}"))
            return w(os.path.join(f"l{len(made)}", "t.cfg"), "[LIB]\n" + text)

        # The reference: the interleaved pairs from a regular file.
        ref = self.run_darv(["-l", lib(f"avg_ins=400\np={self.pab}\n"), "-s", self.scaf, "-o", "ref.fa"])
        self.assertEqual(ref.returncode, 0, ref.stderr[-1000:])
        with open(os.path.join(tmp, "ref.fa")) as fh:
            reference = fh.read()
        self.assertTrue(reference)

        fifo = os.path.join(tmp, "reads.fifo")
        os.mkfifo(fifo)
        lower = w("lower_1.fq", "".join(line.lower() if i % 4 == 1 and i % 8 == 1 else line
                                        for i, line in enumerate(self.fq1.splitlines(keepends=True))))
        lower_reads = sum(1 for i, _ in enumerate(self.fq1.splitlines()) if i % 8 == 1)
        good = "@r\nACGT\n+\nIIII\n"
        q = {name: w(f"q_{name}.fq", text) for name, text in [
            ("short", good + "@s\nACGT\n+\nIII\n"), ("long", good + "@s\nACGT\n+\nIIIIII\n" + good),
            ("empty", good + "@s\nACGT\n+\n\n" + good), ("cut", good + "@s\nACGT\n+\nII"),
            ("missing", good + "@s\nACGT\n+\n")]}
        with open(self.r1, "rb") as fh:
            gz1 = fh.read()
        tail = w("tail_1.fq.gz", gz1 + b"trailing bytes\n")
        gz_plain_name = w("gzip_1.fq", gz1)
        fa2 = w("r2.fa", "".join(f">{i}\n{line}" for i, line in enumerate(self.fq2.splitlines(keepends=True)[1::4])))
        contig_file = w("bad.contig", ">scaffold1_0\t0\nACGT\n>scaffold1_1 5\nACGT\n")
        pair = f"avg_ins=400\nq1={self.p1}\nq2={self.p2}\n"
        placed = "1267 reads were found in gaps.\n"
        not_regular = ": is not a regular file (a pipe, FIFO or device): it is read twice, so it must be a regular file\n"
        cases = [
            # (name, arguments, standard input, FIFO text, status, messages); the
            # library file is t.cfg unless the arguments name another.
            ("interleaved pairs on standard input", ["-l", lib("avg_ins=400\np=/dev/stdin\n")], self.interleaved,
             None, 0, [placed]),
            ("first file of a pair on standard input", ["-l", lib(f"avg_ins=400\nq1=/dev/stdin\nq2={self.p2}\n")],
             self.fq1, None, 0, [placed]),
            ("interleaved pairs from a FIFO", ["-l", lib(f"avg_ins=400\np={fifo}\n")], None, self.interleaved, 0,
             [placed]),
            ("scaffold file from a FIFO", ["-l", lib(pair), "-s", fifo], None, None, 255,
             [f"Fail to load file {fifo}\n{fifo}{not_regular}"]),
            ("scaffold file on standard input", ["-l", lib(pair), "-s", "/dev/stdin"], "\n".join(scaf_lines), None,
             255, [f"Fail to load file /dev/stdin\n/dev/stdin{not_regular}"]),
            ("contig file from a FIFO", ["-l", lib(pair), "-c", fifo], None, None, 255,
             [f"Fail to load file {fifo}\n{fifo}{not_regular}"]),
            ("a FIFO named twice", ["-l", lib(f"avg_ins=400\np={fifo}\n[LIB]\nq={fifo}\n")], None, None, 1,
             [f"line 5: q names {fifo}, a pipe or FIFO that line 3 names already: it can be read only once\n"]),
            ("lower-case reads", ["-l", lib(f"avg_ins=400\nq1={lower}\nq2={self.p2}\n")], None, None, 0,
             [f"[WARNING]: {lower} holds {lower_reads} reads with lower-case bases; reads are matched to the "
              "contigs case by case, so lower-case read bases never match\n"]),
            ("NUL among the bases", ["-l", self.lib, "-s", scaffolds("nul.fa", 230, "ACGT\0ACGT")], None, None, 255,
             ["nul.fa, line 230: the sequence line holds the byte 0x00 at column 5, which is not a letter\n"]),
            ("TAB among the bases", ["-l", self.lib, "-s", scaffolds("tab.fa", 3, "ACGT\tACGT")], None, None, 255,
             ["tab.fa, line 3: the sequence line holds the byte 0x09 at column 5, which is not a letter\n"]),
            ("blank line of blanks", ["-l", self.lib, "-s", scaffolds("blank.fa", 400, "  ")], None, None, 255,
             ["blank.fa, line 400: the sequence line holds the byte 0x20 at column 1, which is not a letter\n"]),
            ("backslash", ["-l", self.lib, "-s", scaffolds("bs.fa", 2, "AC\\GT")], None, None, 255,
             ["bs.fa, line 2: the sequence line holds '\\' at column 3, which is not a letter\n"]),
            ("quality line too short", ["-l", lib(f"q={q['short']}\n")], None, None, 1,
             [f"[ERROR]: line 8 of {q['short']} holds 3 quality values for a read of 4 bases\n"]),
            ("quality line too long", ["-l", lib(f"q={q['long']}\n")], None, None, 1,
             [f"[ERROR]: line 8 of {q['long']} holds 6 quality values for a read of 4 bases\n"]),
            ("empty quality line", ["-l", lib(f"q={q['empty']}\n")], None, None, 1,
             [f"[ERROR]: line 8 of {q['empty']} holds 0 quality values for a read of 4 bases\n"]),
            ("quality line cut by the end of the file", ["-l", lib(f"q={q['cut']}\n")], None, None, 1,
             [f"[ERROR]: line 8 of {q['cut']} holds 2 quality values for a read of 4 bases\n"]),
            ("quality line missing at the end of the file", ["-l", lib(f"q={q['missing']}\n")], None, None, 1,
             [f"[ERROR]: {q['missing']} ends at line 7, before the quality line of its last read\n"]),
            ("q1 without q2", ["-l", lib(f"avg_ins=400\nq1={self.p1}\n")], None, None, 1,
             ["t.cfg, line 3: q1 has no q2 or f2 line after it\n"]),
            ("f1 without f2", ["-l", lib(f"avg_ins=400\nf1={self.p1}\nq={self.p2}\n")], None, None, 1,
             ["t.cfg, line 3: f1 has no q2 or f2 line after it\n"]),
            ("p without avg_ins", ["-l", lib(f"p={self.pab}\n")], None, None, 1,
             ["t.cfg, line 2: p names a file of pairs in a library without avg_ins\n"]),
            ("negative avg_ins", ["-l", lib("avg_ins=-400\n" + pair[12:])], None, None, 1,
             ['t.cfg, line 2: the value of avg_ins "-400" is not a whole number from 1 to 2147483647\n']),
            ("avg_ins 0", ["-l", lib("avg_ins=0\n" + pair[12:])], None, None, 1,
             ['t.cfg, line 2: the value of avg_ins "0" is not a whole number from 1 to 2147483647\n']),
            ("q1 and q2 the same file", ["-l", lib(f"avg_ins=400\nq1={self.p1}\nq2={self.p1}\n")], None, None, 1,
             [f"t.cfg, line 4: q2 names the file of the q1 line 3, {self.p1}: the two reads of a pair are in two "
              "files\n"]),
            ("NUL in a file name", ["-l", w("nul.cfg", f"[LIB]\nq={self.p1}\0x\n".encode())], None, None, 1,
             ["nul.cfg, line 2: the file name of q holds a NUL byte\n"]),
            ("FASTA mate of a FASTQ file", ["-l", lib(f"avg_ins=400\nq1={self.p1}\nq2={fa2}\n")], None, None, 1,
             [f"[ERROR]: line 1 of {fa2} should begin with '@'\n"]),
            ("stray first argument", ["extra", "-l", self.lib], None, None, 255,
             ['Please check input!\nThe argument "extra" is no option']),
            ("later header with an upper-case C",
             ["-l", self.lib, "-s", scaffolds("c2.fa", 227, ">Scaffold2 Contig")], None, None, 3,
             ['c2.fa, line 227: the scaffold header ">Scaffold2 Contig" gives the scaffold id "caffold2 Contig"']),
            ("first header with an upper-case C", ["-l", self.lib, "-s", scaffolds("c1.fa", 1, ">Scaffold1 Contig")],
             None, None, 0, [placed]),
            ("contig header error", ["-l", self.lib, "-c", contig_file], None, None, 255,
             [f"no contig before gap len, please check!\nContig file {contig_file}, line 3: the header"]),
            ("gzip member followed by other bytes", ["-l", lib(f"avg_ins=400\nq1={tail}\nq2={self.r2}\n")], None,
             None, 0, [placed, f"[WARNING]: {tail}: decompression OK, trailing garbage ignored\n"]),
            ("gzip data under a plain name", ["-l", lib(f"avg_ins=400\nq1={gz_plain_name}\nq2={self.r2}\n")],
             None, None, 1, [f"{gz_plain_name} begins with the byte 0x1F, not with '>' or '@' (gzip data: the name "
                             'of a gzip read file ends in ".gz")\n']),
        ]
        for name, args, stdin, fifo_text, status, messages in cases:
            with self.subTest(name):
                if "-s" not in args and "-c" not in args:
                    args = args + ["-s", self.scaf]
                out = os.path.join(tmp, "g.fa")
                writer = None
                if fifo_text is not None:
                    def feed(text=fifo_text):
                        try:
                            with open(fifo, "w") as fh:
                                fh.write(text)
                        except BrokenPipeError:
                            pass
                    writer = threading.Thread(target=feed)
                    writer.start()
                res = run(DARV, args + ["-o", out], cwd=tmp, timeout=60, input=stdin or "")
                if writer:
                    if writer.is_alive():
                        # darv never opened the FIFO: let the writer go.
                        with open(fifo, "rb") as fh:
                            fh.read()
                    writer.join()
                self.assertEqual(res.returncode, status, res.stderr[-1500:])
                for m in messages:
                    self.assertIn(m, res.stderr)
                # No run that fails to place reads passes for one that did.
                if placed in messages and "Scaffold1 Contig" not in name:
                    with open(out) as fh:
                        got = fh.read()
                    if "trailing" not in name and "lower" not in name:
                        self.assertEqual(got, reference)
                for m in ("[WARNING]", "trailing garbage"):
                    self.assertLessEqual(res.stderr.count(m), 1 if any(m in x for x in messages) else 0, res.stderr)


if __name__ == "__main__":
    unittest.main()
