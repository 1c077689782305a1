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
import threading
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
            ("position 2^31-1", ">5\t50\t2147483647\t1\t0\t400\nACGT\n", "",
             'record 51 (line 101): field 3 (position) "2147483647" lies more than 200000000 bases from the gap'),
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
            # one name that leads to no file is missing, not two names of one file
            ("-g and -c one missing name", ["-g", self.tmp + "/nope", "-c", self.tmp + "/nope"],
             f"Fail to load file {self.tmp}/nope\n{self.tmp}/nope: No such file or directory\n"),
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
            ("id not a number", ">scaffold1_0\t0\nACGT\n>scaffoldX_1\t4\nACGT\n", "Start to count contig number\n",
             "line 3: the header \">scaffoldX_1\t4\" has the scaffold id \"X\""),
            ("N run 12x", ">scaffold1_0\t12x\nACGT\n", "Start to count contig number\n",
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
            (["-f", "1e-20"], "The load factor (-f 1e-20) is so small that the k-mer set could never hold a k-mer\n"),
            (["-e", "2"], "The false ratio (-e) must lie between 0 and 1, not 2\n"),
            (["-a", "10"], "Min_overlap (-a 10) and the false ratio (-e 0.14) give seeds shorter than 4 bases\n"),
            # -s below -1 is refused as -n is (it once ran as -s 0)
            (["-s", "-2"], "The first gap number (-s) must be -1 (all gaps) or a gap number from 0, not -2\n"),
            (["-s", "-5"], "The first gap number (-s) must be -1 (all gaps) or a gap number from 0, not -5\n"),
            # a size beyond 64 bits is refused as given, not cut to fit
            (["-i", "18446744073709551616"],
             'Option -i: "18446744073709551616" is not a whole number in the range of 64 bits\n'),
            # the smallest load factor a k-mer set of the largest addressable size
            # can hold a k-mer at is 1.7231e-13: it passes on to the next check
            (["-f", "1.723e-13"], "The load factor (-f 1.723e-13) is so small that the k-mer set could never hold a "
                                  "k-mer\n"),
            (["-f", "1.7231e-13", "-e", "2"], "The false ratio (-e) must lie between 0 and 1, not 2\n"),
        ]
        for opts, message in cases:
            with self.subTest(opts=opts):
                res, out = self.refused(base + opts, 255, message)
                self.assertEqual(os.listdir(out), [])
        # the edges of the ranges run
        res, _ = self.refused(base + ["-t", "1024", "-M", "1", "-f", "0.99", "-m", "9", "-n", "-1", "-s", "-1",
                                      "-i", "18446744073709551615"], 0)

    def test_long_reads_warning(self):
        res, _ = self.refused(["-g", self.gaps, "-c", self.contigs, "-r", "60"], 0)
        self.assertEqual(res.stderr.count("Warning: the longest read"), 1)
        self.assertIn(f"Warning: the longest read in {self.gaps} has 100 bases, more than the max read length in "
                      "force (-r 60)\n", res.stderr)
        res, _ = self.refused(["-g", self.gaps, "-c", self.contigs], 0)
        self.assertNotIn("Warning", res.stderr)

    def test_bad_inputs(self):
        """Pipes, FIFOs, CR line ends, strict gap read headers, contig records
        that cannot stand, a closed standard output, trailing gzip bytes and
        option values that select nothing: each case ends as a refusal naming
        what is wrong, or as a run whose records are those of the plain run."""
        plain = self.outdir()
        reference = run_vorn(["-g", self.gaps, "-c", self.contigs, "-o", plain])
        self.assertEqual(reference.returncode, 0, reference.stderr[-2000:])
        self.assertNotEqual(reference.stdout, "")
        with open(self.gz, "rb") as fh:
            gz_bytes = fh.read()
        with open(self.contigs) as fh:
            contig_text = fh.read()
        first = self.lines[0].rstrip("\n").split("\t")  # header of record 1: >num len pos scaf ctg ins
        read1 = self.lines[1]
        last = f"record {len(self.lines) // 2 + 1} (line {len(self.lines) + 1})"  # the record added at the end

        def header(*fields):
            return "\t".join(fields) + "\n"

        def with_record(text):  # the file with one more record at the end
            return self.text + text

        contig_headers = [line for line in contig_text.splitlines() if line.startswith(">")]
        contig_lines = contig_text.splitlines(keepends=True)
        g, c = "GAPS", "CONTIGS"  # placeholders for the example files
        cases = [
            # name, args, files {placeholder: bytes or text}, stdin, status, messages, outcome
            ("-g from a pipe", ["-g", "/dev/stdin", "-c", c], {}, self.text.encode(), 0, [], "same"),
            ("-g a FIFO with a writer", ["-g", "FIFO", "-c", c], {"FIFO": self.text}, None, 0, [], "same"),
            ("-c a FIFO", ["-g", g, "-c", "FIFO"], {"FIFO": None}, None, 255,
             ["FIFO is not a regular file: the contig file is read twice, so it must be a regular file\n"], "none"),
            ("-c from a pipe", ["-g", g, "-c", "/dev/stdin"], {}, contig_text.encode(), 255,
             ["/dev/stdin is not a regular file"], "none"),
            # the missing gap read file keeps a build that let "" through from writing into /
            ("empty -o", ["-g", "/nonexistent/gapreads.fa", "-c", c, "-o", ""], {}, None, 255,
             ["The output directory (-o) must not be empty\n"], "none"),
            ("CR LF contig file", ["-g", g, "-c", "CRLF"], {"CRLF": contig_text.replace("\n", "\r\n")}, None, 0,
             [], "same"),
            ("CR LF gap read file", ["-g", "CRLF", "-c", c], {"CRLF": self.text.replace("\n", "\r\n")}, None, 0,
             [], "same"),
            ("five header fields", ["-g", "BAD", "-c", c], {"BAD": with_record(header(*first[:5]) + read1)}, None,
             255, [f"{last}: the header", "has no field 6 (insert size)"], "none"),
            ("seven header fields", ["-g", "BAD", "-c", c], {"BAD": with_record(header(*first, "9") + read1)},
             None, 255, ['has a field 7 "9" after the insert size; a header has six TAB-separated fields'], "none"),
            ("blanks for TABs", ["-g", "BAD", "-c", c], {"BAD": with_record(" ".join(first) + "\n" + read1)}, None,
             255, [f'{last}: field 1 (gap number) "{" ".join(first)}" is not \'>\''], "none"),
            ("insert abc", ["-g", "BAD", "-c", c], {"BAD": with_record(header(*first[:5], "abc") + read1)}, None,
             255, ['field 6 (insert size) "abc" is not a whole number'], "none"),
            ("insert beyond 64 bits", ["-g", "BAD", "-c", c],
             {"BAD": with_record(header(*first[:5], "18446744073709551616") + read1)}, None, 255,
             ['field 6 (insert size) "18446744073709551616" is not a whole number'], "none"),
            ("leading blank", ["-g", "BAD", "-c", c], {"BAD": with_record(" " + header(*first) + read1)}, None,
             255, ["Error in load gap file\n", f"{last}: the line \" >"], "none"),
            ("empty field", ["-g", "BAD", "-c", c],
             {"BAD": with_record(header(first[0], "", *first[1:]) + read1)}, None, 255,
             [f'{last}: field 2 (gap length) "" is not a whole number'], "none"),
            ("one gap number, two gap lengths", ["-g", "BAD", "-c", c],
             {"BAD": with_record(header(first[0], str(int(first[1]) + 1), *first[2:]) + read1)}, None, 255,
             [f"{last}: gap number {first[0][1:]} has the gap length {int(first[1]) + 1}, "
              f"but {first[1]} on line 1\n"], "none"),
            ("scaffold id 0", ["-g", g, "-c", "BAD"], {"BAD": ">scaffold0_0\t0\nACGT\n" + contig_text}, None, 255,
             ["scaffold id >scaffold0_0\t0\t0\n", "line 1: the header \">scaffold0_0\t0\" has the scaffold id 0"],
             "none"),
            ("contig record twice", ["-g", g, "-c", "BAD"], {"BAD": contig_text + "".join(contig_lines[2:4])}, None,
             255, [f"line {len(contig_lines) + 1}: the header \"{contig_headers[1]}\" repeats the contig "
                   f"{contig_headers[1][len('>scaffold'):].split(chr(9))[0]} of line 3\n"], "none"),
            # without the record scaffold1_1 the record scaffold1_2 (line 3 then) has no place
            ("contig number missing", ["-g", g, "-c", "BAD"], {"BAD": "".join(contig_lines[:2] + contig_lines[4:])},
             None, 255, ["line 3: scaffold 1 has no contig 1 before its contig 2 (contig records must be numbered "
                         "from 0 without a hole)\n"], "none"),
            # the gap read file and the contig file of two darv runs: gap 0
            # (scaffold 1) is 50 bases long in the gap read file
            ("gap length one below its N run", ["-g", g, "-c", "BAD"],
             {"BAD": contig_text.replace(">scaffold1_1\t50\n", ">scaffold1_1\t51\n")}, None, 255,
             ["Gap number 0 (scaffold 1, gap 0 between contigs 0 and 1): the gap read file ",
              " gives the gap length 50, the contig file ",
              " the N run 51 (contig 1_1); the two files must come from the same darv run\n"], "none"),
            ("gap length one above its N run", ["-g", g, "-c", "BAD"],
             {"BAD": contig_text.replace(">scaffold1_1\t50\n", ">scaffold1_1\t49\n")}, None, 255,
             [" gives the gap length 50, the contig file ", " the N run 49 (contig 1_1); "], "none"),
            # gap 0 of scaffold 4 has no reads: its N run is compared with nothing
            ("read-less gap of another N run", ["-g", g, "-c", "BAD"],
             {"BAD": contig_text.replace(">scaffold4_1\t1\n", ">scaffold4_1\t2\n")}, None, 0, [], "records"),
            ("a blank in a contig line", ["-g", g, "-c", "BAD"],
             {"BAD": "".join(contig_lines[:1] + [" " + contig_lines[1]] + contig_lines[2:])}, None, 255,
             ["line 2: the sequence line holds the byte 0x20 at column 1, which is not a letter\n"], "none"),
            # what `2>> contigs.fa` made of the contig file before it was refused
            ("vorn's log after the last contig", ["-g", g, "-c", "BAD"],
             {"BAD": contig_text + "Number count finished!\n"}, None, 255,
             [f"line {len(contig_lines) + 1}: the sequence line holds the byte 0x20 at column 7, which is not a "
              "letter\n"], "none"),
            ("standard output closed", ["-g", g, "-c", c], {}, None, 1,
             ["Standard output is not open: the gap records are written there\n"], "none"),
            ("bytes after the gzip data", ["-g", "GZ", "-c", c], {"GZ": gz_bytes + b"trailing bytes\n"}, None, 0,
             ["decompression OK, trailing garbage ignored\n"], "same"),
            ("-m -1", ["-g", g, "-c", c, "-m", "-1"], {}, None, 255,
             ["The search method (-m) must be at least 0 (values above 5 count as 5), not -1\n"], "none"),
            ("-n -2", ["-g", g, "-c", c, "-n", "-2"], {}, None, 255,
             ["The gap number (-n) must be -1 (all gaps) or a gap number from 0, not -2\n"], "none"),
            ("-n 999", ["-g", g, "-c", c, "-n", "999"], {}, None, 0,
             ["has the number 999 (-n); no gap is filled\n"], "empty"),
            ("-s 999", ["-g", g, "-c", c, "-s", "999"], {}, None, 0,
             ["has a number of at least 999 (-s); no gap is filled\n"], "empty"),
        ]
        for name, args, files, stdin, status, messages, outcome in cases:
            with self.subTest(name):
                out = self.outdir()
                paths = {g: self.gaps, c: self.contigs}
                writers = []
                for key, data in files.items():
                    path = os.path.join(out + "_in", key)
                    os.makedirs(out + "_in", exist_ok=True)
                    if key == "FIFO":
                        os.mkfifo(path)
                        if data is not None:  # a writer that waits for vorn to open the FIFO
                            writers.append(threading.Thread(target=lambda p=path, d=data: open(p, "w").write(d)))
                    else:
                        with open(path, "wb") as fh:
                            fh.write(data if isinstance(data, bytes) else data.encode())
                    paths[key] = path
                argv = [paths.get(a, a) for a in args]
                if "-o" not in argv:
                    argv += ["-o", out]
                for w in writers:
                    w.start()
                kw = {"input": stdin} if stdin is not None else {"stdin": subprocess.DEVNULL}
                if name == "standard output closed":
                    res = subprocess.run([VORN] + argv, stderr=subprocess.PIPE, timeout=60,
                                         preexec_fn=lambda: os.close(1), **kw)
                    res.stdout = b""
                else:
                    res = subprocess.run([VORN] + argv, capture_output=True, timeout=60, cwd=out, **kw)
                for w in writers:
                    w.join(timeout=60)
                stderr = res.stderr.decode(errors="replace")
                self.assertEqual(res.returncode, status, stderr[-2000:])
                for m in messages:
                    self.assertIn(m.replace("FIFO", paths.get("FIFO", "FIFO")), stderr)
                    self.assertEqual(stderr.count(m.replace("FIFO", paths.get("FIFO", "FIFO"))), 1)
                if outcome == "none":  # refused before anything was written
                    self.assertEqual(res.stdout, b"")
                    self.assertEqual(os.listdir(out), [])
                elif outcome == "same":
                    self.assertEqual(res.stdout.decode(), reference.stdout)
                    for sub in ("FilledScaf/seq.thread1", "Snp/snp.thread1"):
                        with open(os.path.join(plain, sub), "rb") as a, open(os.path.join(out, sub), "rb") as b:
                            self.assertEqual(b.read(), a.read(), sub)
                elif outcome == "records":  # the gap records of the plain run
                    self.assertEqual(res.stdout.decode(), reference.stdout)
                else:  # "empty": the run fills nothing
                    self.assertEqual(res.stdout, b"")

    def test_standard_streams_onto_an_input_are_refused(self):
        # `vorn ... >> contigs.fa` would append the gap records to the input,
        # `2>> contigs.fa` its messages, between the two readings of the file
        stdout_message = "Standard output is the input file {} ({}); the gap records are not written into an input\n"
        stderr_message = "Standard error is the input file {} ({}); the run's messages are not written into an input\n"
        for streams in (("stdout",), ("stderr",), ("stdout", "stderr")):
            for option in ("-g", "-c"):
                with self.subTest(streams=streams, option=option):
                    out = self.outdir()
                    gaps = shutil.copy(self.gaps, os.path.join(out + "_in.g.fa"))
                    contigs = shutil.copy(self.contigs, os.path.join(out + "_in.c.fa"))
                    target = gaps if option == "-g" else contigs
                    with open(target, "rb") as fh:
                        before = fh.read()
                    with open(target, "a") as into:
                        pipes = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
                        pipes.update({s: into for s in streams})
                        res = run_vorn(["-g", gaps, "-c", contigs, "-o", out], **pipes)
                    self.assertEqual(res.returncode, 255)
                    with open(target, "rb") as fh:
                        self.assertEqual(fh.read(), before)
                    self.assertEqual(os.listdir(out), [])
                    if streams == ("stdout",):
                        self.assertEqual(res.stderr, stdout_message.format(target, option))
                    elif streams == ("stderr",):  # the refusal goes where it harms no input
                        self.assertEqual(res.stdout, stderr_message.format(target, option))
                    else:  # nowhere to say it without writing into the input
                        self.assertIsNone(res.stdout)
        # checked before the options are read: neither a refusal of an option
        # nor the usage text goes into the input
        for extra in (["-x", "1"], ["-k", "abc"], ["-k"], ["-h"]):
            for stream in ("stdout", "stderr"):
                with self.subTest(extra=extra, stream=stream):
                    out = self.outdir()
                    contigs = shutil.copy(self.contigs, os.path.join(out + "_in.c.fa"))
                    with open(contigs, "a") as into:
                        pipes = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, stream: into}
                        res = run_vorn(["-g", self.gaps, "-c", contigs, "-o", out] + extra, **pipes)
                    self.assertEqual(res.returncode, 255)
                    with open(contigs, "rb") as fh, open(self.contigs, "rb") as orig:
                        self.assertEqual(fh.read(), orig.read())
        # standard error into a file that is no input is where the log goes
        out = self.outdir()
        log = os.path.join(out + "_vorn.log")
        with open(log, "w") as err:
            res = run_vorn(["-g", self.gaps, "-c", self.contigs, "-o", out], stderr=err)
        self.assertEqual(res.returncode, 0)
        with open(log) as fh:
            self.assertIn("All the gaps treated finish!\n", fh.read())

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

    def test_standard_output_beside_the_inputs_runs(self):
        # Standard output refused onto an input stops there: a regular file
        # beside the inputs takes the records, and a device may be an input
        # and the output at once (-g /dev/null gives every gap no reads).
        out = self.outdir()
        beside = out + "_records.fa"
        with open(beside, "w") as stdout:
            res = run_vorn(["-g", self.gaps, "-c", self.contigs, "-o", out], stdout=stdout, stderr=subprocess.PIPE)
        self.assertEqual(res.returncode, 0, res.stderr[-2000:])
        with open(beside) as fh:
            self.assertTrue(fh.read().startswith(">"))
        out = self.outdir()
        with open(os.devnull, "w") as devnull:
            res = run_vorn(["-g", os.devnull, "-c", self.contigs, "-o", out], stdout=devnull, stderr=subprocess.PIPE)
        self.assertEqual(res.returncode, 0, res.stderr[-2000:])
        self.assertNotIn("Standard output is the input file", res.stderr)


if __name__ == "__main__":
    unittest.main()
