"""darv on bad input and odd options, run as a user would on the bundled
example: a library file from which no read file is taken, numbers that do
not fit, option values that are no number or out of range, and the hints a
user needs when nothing is placed."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import DARV, EXAMPLES, run  # noqa: E402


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
        cases = [
            # (library text, messages)
            (f"[LIB]\nq={self.tmp}/none.fq\n", ["[ERROR]: can't open input file\n",
                                                f"{self.tmp}/none.fq: No such file or directory\n"]),
            (f"[LIB]\nq1={plain}\nq2={plain}x\n", ["[ERROR]:the input file should be single end file!\n",
                                                   f"{plain} and {plain}x are a pair of files in a library "
                                                   "without avg_ins\n"]),
            (f"[LIB]\navg_ins=400\nq1={plain}\nq2={self.tmp}/none2.fq\n",
             ["[ERROR]: can't open pair-end read files\n", f"{self.tmp}/none2.fq: No such file or directory\n"]),
            (f"[LIB]\navg_ins=400\np={empty}\n", [" reads should be kept in *.fa or *.fq format!\n",
                                                   f"{empty} is empty or begins with an empty line\n"]),
            (f"[LIB]\nf={self.lib}\n", ["Input files should be in *.fa or *.fq format!\n",
                                        f"{self.lib} begins with '[', not with '>' or '@'\n"]),
        ]
        for text, messages in cases:
            with self.subTest(lib=text):
                lib = self.write("msg.cfg", text)
                res = self.run_darv(["-l", lib, "-s", self.scaf, "-o", "g.fa"])
                self.assertEqual(res.returncode, 1, res.stderr[-1000:])
                for m in messages:
                    self.assertIn(m, res.stderr)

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


if __name__ == "__main__":
    unittest.main()
