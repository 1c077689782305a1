"""vorn on bad input, odd options and broken outputs, run as a user would:
nothing is accepted silently, a run that loses data never ends with status
0, and every refusal names the file, record, option or value."""

import gzip
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import EXAMPLES, VORN, run  # noqa: E402


def run_vorn(args, **kw):
    return run(VORN, args, timeout=300, **kw)


class VornInput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vorn_bad_")
        cls.contigs = os.path.join(EXAMPLES, "contigs.fa")
        cls.gz = os.path.join(EXAMPLES, "gapreads.fa.gz")
        with gzip.open(cls.gz, "rt") as fh:
            cls.text = fh.read()
        cls.lines = cls.text.splitlines(keepends=True)
        cls.gaps = cls.write("gapreads.fa", cls.text)
        cls.n = 0

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    @classmethod
    def write(cls, name, data):
        path = os.path.join(cls.tmp, name)
        with open(path, "wb" if isinstance(data, bytes) else "w") as fh:
            fh.write(data)
        return path

    def outdir(self):
        VornInput.n += 1
        d = os.path.join(self.tmp, f"out{self.n}")
        os.mkdir(d)
        return d

    def refused(self, args, status, *messages):
        out = self.outdir()
        res = run_vorn(list(args) + ["-o", out])
        self.assertEqual(res.returncode, status, res.stderr[-2000:])
        for m in messages:
            self.assertIn(m, res.stderr)
        return res, out

    def test_records_that_do_not_parse_end_the_run_before_any_output(self):
        head = "".join(self.lines[:100])  # 50 records
        tail = "".join(self.lines[100:])
        cases = [
            ("stray line", "junk\n", "Error in load gap file\n",
             'record 51 (line 101): the line "junk" does not begin with \'>\''),
            ("field of 2^31", ">5\t2147483648\t0\t1\t0\t400\nACGT\n", "",
             'record 51 (line 101): field 2 (gap length) "2147483648" is not a whole number'),
            ("abc", ">5\t50\tabc\t1\t0\t400\nACGT\n", "", 'field 3 (position) "abc"'),
            ("12x", ">5\t50\t0\t1\t12x\t400\nACGT\n", "", 'field 5 (contig index) "12x"'),
            ("one field", ">5\nACGT\n", "", 'the header ">5" has no field 2 (gap length)'),
            ("gap number", ">5x\t50\t0\t1\t0\t400\nACGT\n", "", 'field 1 (gap number) ">5x"'),
            ("read line missing at the end", "", "", "the file ends before the record's read line"),
        ]
        for name, bad, first, message in cases:
            with self.subTest(name):
                text = head + bad + tail if bad else self.text + ">5\t50\t0\t1\t0\t400\n"
                for gz in (False, True):
                    path = os.path.join(self.tmp, "bad.fa.gz" if gz else "bad.fa")
                    with (gzip.open(path, "wt") if gz else open(path, "w")) as fh:
                        fh.write(text)
                    res, out = self.refused(["-g", path, "-c", self.contigs], 255,
                                            first + f"Gap read file {path}, ", message)
                    self.assertEqual(res.stdout, "")
                    self.assertEqual(os.listdir(out), [])  # nothing written

    def test_damaged_gzip_gap_read_file(self):
        with open(self.gz, "rb") as fh:
            data = fh.read()
        flipped = bytearray(data)
        flipped[len(data) // 2] ^= 0xFF
        crc = bytearray(data)
        crc[-6] ^= 0xFF
        cases = [("cut short", data[: len(data) // 2]), ("cut in the trailer", data[:-3]),
                 ("flipped byte", bytes(flipped)), ("bad checksum", bytes(crc))]
        for name, blob in cases:
            with self.subTest(name):
                path = self.write("damaged.gz", blob)
                res, out = self.refused(["-g", path, "-c", self.contigs], 255, f"Gap read file {path}")
                # a flipped byte may first show as a record that does not parse
                self.assertRegex(res.stderr, r"read error after record \d+ \(line \d+\): |does not begin|field")
                self.assertEqual(os.listdir(out), [])

    def test_input_paths(self):
        link = os.path.join(self.tmp, "link.fa")
        if not os.path.exists(link):
            os.symlink(self.contigs, link)
        gz_contigs = os.path.join(self.tmp, "contigs.fa.gz")
        with open(self.contigs, "rb") as src, gzip.open(gz_contigs, "wb") as dst:
            dst.write(src.read())
        cases = [
            ("gap read file is a directory", ["-g", self.tmp, "-c", self.contigs],
             f"Fail to load file {self.tmp}\n{self.tmp} is a directory, not a file\n"),
            ("contig file is a directory", ["-g", self.gaps, "-c", self.tmp],
             f"Fail to load file {self.tmp}\n{self.tmp} is a directory, not a file\n"),
            ("-g equal to -c", ["-g", self.contigs, "-c", self.contigs],
             f"The gap read file (-g {self.contigs}) and the contig file (-c {self.contigs}) are the same file\n"),
            ("-g a link to -c", ["-g", link, "-c", self.contigs], "are the same file\n"),
            ("no -g", ["-c", self.contigs], "No gap read file given (-g)\n"),
            ("no -c", ["-g", self.gaps], "No contig file given (-c)\n"),
            ("gzip contig file", ["-g", self.gaps, "-c", gz_contigs],
             f"{gz_contigs} is gzip-compressed; the contig file is read as plain text\n"),
            ("missing gap file", ["-g", self.tmp + "/missing.fa", "-c", self.contigs],
             f"Fail to load file {self.tmp}/missing.fa\n{self.tmp}/missing.fa: No such file or directory\n"),
        ]
        for name, args, message in cases:
            with self.subTest(name):
                self.refused(args, 255, message)

    def test_contig_headers(self):
        cases = [
            ("no '_'", ">scaffold3\t0\nACGT\n", "position error \n-1\t10\n",
             "line 1: the header \">scaffold3\t0\" has no '_'"),
            ("id not a number", ">scaffold1_0\t0\nACGT\n>scaffoldX_1\t4\nACGT\n", "position error \n10\t12\n",
             "line 3: the header \">scaffoldX_1\t4\" has the scaffold id \"X\""),
            ("N run 12x", ">scaffold1_0\t12x\nACGT\n", "position error \n10\t12\n",
             "line 1: the header \">scaffold1_0\t12x\" has the N run length \"12x\", which is not a whole number"),
        ]
        for name, text, first, message in cases:
            with self.subTest(name):
                path = self.write("bad_contigs.fa", text)
                self.refused(["-g", self.gaps, "-c", path], 255, first + f"Contig file {path}, " + message)

    def test_empty_model_names_the_file(self):
        empty = self.write("empty.fa", "")
        res, _ = self.refused(["-g", self.gaps, "-c", empty], 255,
                              "Is gapread.fa or contig.fa empty? Can't find read or contig seq\n"
                              f"The contig file {empty} holds no contig of a scaffold id from 1\n",
                              "Fail to load gap and contig files\n")
        res, _ = self.refused(["-g", empty, "-c", self.contigs], 0,
                              f"The gap read file {empty} holds no record\n")

    def test_contig_record_without_bases_keeps_its_n_run(self):
        contigs = self.write("hollow.fa", ">scaffold1_0\t0\nACGTACGTAC\n>scaffold1_1\t25\n"
                                          ">scaffold1_2\t7\nTTTTGGGGCC\n")
        empty = self.write("no_reads.fa", "")
        _, out = self.refused(["-g", empty, "-c", contigs], 0)
        with open(os.path.join(out, "FilledScaf", "seq.thread1")) as fh:
            self.assertEqual(fh.read(), ">scaffold1\nACGTACGTAC" + "N" * 25 + "N" * 7 + "TTTTGGGGCC\n")

    def test_option_values(self):
        base = ["-g", self.gaps, "-c", self.contigs]
        cases = [
            (["-k", "25x"], 'Option -k: "25x" is not a whole number\n'),
            (["-m", "abc"], 'Option -m: "abc" is not a whole number\n'),
            (["-n", "abc"], 'Option -n: "abc" is not a whole number\n'),
            (["-s", "abc"], 'Option -s: "abc" is not a whole number\n'),
            (["-r", ""], 'Option -r: "" is not a whole number\n'),
            (["-k", "4294967327"], 'Option -k: "4294967327" is not a whole number in the range of an int\n'),
            (["-t", "2147483648"], 'Option -t: "2147483648" is not a whole number in the range of an int\n'),
            (["-i", "-5"], 'Option -i: "-5" is not a whole number from 0\n'),
            (["-M", "nan"], 'Option -M: "nan" is not a finite number\n'),
            (["-f", "inf"], 'Option -f: "inf" is not a finite number\n'),
            (["-e", "0.1x"], 'Option -e: "0.1x" is not a number\n'),
            (["-E", "-inf"], 'Option -E: "-inf" is not a finite number\n'),
            (["-t", "2000"], "The thread number (-t) must lie between 1 and 1024, not 2000\n"),
            (["-t", "0"], "The thread number (-t) must lie between 1 and 1024, not 0\n"),
            (["-k", "33"], "The kmer length (-k) must lie between 1 and 32, not 33\n"),
            (["-r", "0"], "The max read length (-r) must be at least 1, not 0\n"),
            (["-M", "1.5"], "The overlap match ratio (-M) must lie between 0 and 1, not 1.5\n"),
            (["-f", "1"], "The load factor (-f) must lie above 0 and below 1, not 1\n"),
            (["-f", "0"], "The load factor (-f) must lie above 0 and below 1, not 0\n"),
            (["-e", "2"], "The false ratio (-e) must lie between 0 and 1, not 2\n"),
            (["-a", "10"], "Min_overlap (-a 10) and the false ratio (-e 0.14) give seeds shorter than 4 bases\n"),
        ]
        for opts, message in cases:
            with self.subTest(opts=opts):
                res, out = self.refused(base + opts, 255, message)
                self.assertEqual(os.listdir(out), [])
        # the edges of the ranges run
        res, _ = self.refused(base + ["-t", "1024", "-M", "1", "-f", "0.99", "-m", "-3", "-n", "-1"], 0)

    def test_long_reads_warning(self):
        res, _ = self.refused(["-g", self.gaps, "-c", self.contigs, "-r", "60"], 0)
        self.assertEqual(res.stderr.count("Warning: the longest read"), 1)
        self.assertIn(f"Warning: the longest read in {self.gaps} has 100 bases, more than the max read length in "
                      "force (-r 60)\n", res.stderr)
        res, _ = self.refused(["-g", self.gaps, "-c", self.contigs], 0)
        self.assertNotIn("Warning", res.stderr)

    def test_write_errors_end_with_status_1(self):
        out = self.outdir()
        with open("/dev/full", "w") as full:
            res = run_vorn(["-g", self.gaps, "-c", self.contigs, "-o", out], stdout=full, stderr=subprocess.PIPE)
        self.assertEqual(res.returncode, 1)
        self.assertIn("Can't write the gap records to standard output\n", res.stderr)
        self.assertNotIn("All the gaps treated finish!", res.stderr)

        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (2000, 2000))

        out = self.outdir()
        res = run_vorn(["-g", self.gaps, "-c", self.contigs, "-o", out], preexec_fn=small_files)
        self.assertEqual(res.returncode, 1, res.stderr[-500:])
        self.assertRegex(res.stderr, r"Can't write output file: .*/(Log/log|FilledScaf/seq|Snp/snp)\.thread1\n")


if __name__ == "__main__":
    unittest.main()
