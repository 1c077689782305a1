"""tolme on bad paths and bad input, run as a user would: no output (the
log, a family file) is ever opened over one of its inputs, a -seq that is a
directory or whose size cannot be read ends with a clear message, and every
refusal names the option, file or member it is about."""

import hashlib
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_common  # noqa: E402
from e2e_common import TOLME, TOLME_DATA as DATA, run  # noqa: E402


def digest(paths):
    h = hashlib.sha256()
    for p in paths:
        with open(p, "rb") as fh:
            h.update(fh.read())
    return h.hexdigest()


def snapshot(directory):
    """{name: link target, "dir" or text} of what the directory holds."""
    out = {}
    for name in os.listdir(directory):
        path = os.path.join(directory, name)
        if os.path.islink(path):
            out[name] = "-> " + os.readlink(path)
        elif os.path.isdir(path):
            out[name] = "dir"
        else:
            with open(path) as fh:
                out[name] = fh.read()
    return out


class OutputsNeverOverwriteInputs(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.dir = self._tmp.name
        for name in ("genome.fa", "families.trs.gff", "motifs.gff"):
            shutil.copy(os.path.join(DATA, name), self.dir)
        self.genome = os.path.join(self.dir, "genome.fa")
        self.trs = os.path.join(self.dir, "families.trs.gff")
        self.motifs = os.path.join(self.dir, "motifs.gff")
        self.out = os.path.join(self.dir, "out")
        os.mkdir(self.out)
        self.inputs = [self.genome, self.trs, self.motifs]

    def tearDown(self):
        self._tmp.cleanup()

    def tolme(self, *args):
        return run(TOLME, args, cwd=self.dir, timeout=120)

    def refused(self, args, *messages):
        before = digest(self.inputs)
        p = self.tolme(*args)
        self.assertEqual(p.returncode, 1, p.stderr)
        for m in messages:
            self.assertIn(m, p.stderr)
        self.assertEqual(digest(self.inputs), before, "an input was changed")
        return p

    def test_log_file_is_an_input(self):
        link = os.path.join(self.dir, "link.gff")
        os.symlink(self.trs, link)
        trs = ["-trs2fasta", self.trs, "-seq", self.genome, "-path", self.out]
        mot = ["-tanmotif2fasta", self.motifs, "-seq", self.genome, "-path", self.out]
        cases = [
            (trs + ["-log", self.genome], f"-log {self.genome} is the input given with -seq ({self.genome})"),
            (trs + ["-log", self.trs], f"-log {self.trs} is the input given with -trs2fasta ({self.trs})"),
            (trs + ["-log", "genome.fa"], f"-log genome.fa is the input given with -seq ({self.genome})"),
            (trs + ["-log", link], f"-log {link} is the input given with -trs2fasta ({self.trs})"),
            (mot + ["-log", "./motifs.gff"], "-log ./motifs.gff is the input given with -tanmotif2fasta"),
            # any other input option counts too, even one that names a command not run
            (trs + ["-annot", self.motifs, "-log", self.motifs],
             f"-log {self.motifs} is the input given with -annot ({self.motifs})"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                p = self.refused(args, "ERROR: The log file given with " + message)
                self.assertEqual(os.listdir(self.out), [])

    def test_family_file_is_an_input_or_the_log(self):
        # families 1.3 and 2.7; a family file named like an input in -path
        fam = os.path.join(self.out, "1.3")
        shutil.copy(self.trs, fam)
        self.inputs.append(fam)
        self.refused(["-trs2fasta", fam, "-seq", self.genome, "-path", self.out],
                     f"ERROR: The family file {fam} is the input given with -trs2fasta ({fam}); it is not overwritten")
        self.assertEqual(sorted(os.listdir(self.out)), ["1.3"])  # checked before the first family file
        seq = os.path.join(self.out, "4")  # the motif families are pyramids 0 and 4
        shutil.copy(self.genome, seq)
        self.inputs.append(seq)
        self.refused(["-tanmotif2fasta", self.motifs, "-seq", seq, "-path", self.out],
                     f"ERROR: The family file {seq} is the input given with -seq ({seq})")
        log = os.path.join(self.out, "2.7")
        self.refused(["-trs2fasta", self.trs, "-seq", self.genome, "-path", self.out, "-log", log],
                     f"ERROR: The log file {log} given with -log would be the family file 2.7 of -path {self.out}; "
                     "give the log another name")

    def test_family_files_through_links(self):
        # The trs families are 1.3 and 2.7, the motif families 0 and 4. A
        # write lands where the links lead, dangling ones and chains included:
        # two families never end in one file.
        real_out = os.path.realpath(self.out)
        trs = ["-trs2fasta", self.trs, "-seq", self.genome, "-path", self.out]
        mot = ["-tanmotif2fasta", self.motifs, "-seq", self.genome, "-path", self.out]

        def clash(first, second, lands):
            return (f"ERROR: The family file {self.out}/{second} is the family file {self.out}/{first} of another "
                    f"family (both lead to {real_out}/{lands}); one family would be written over the other\n")

        def hard_links():
            e2e_common.write_text(self.out, "1.3", "earlier\n")
            os.link(os.path.join(self.out, "1.3"), os.path.join(self.out, "2.7"))

        cases = [
            ("dangling link", lambda: os.symlink("2.7", os.path.join(self.out, "1.3")), trs,
             clash("1.3", "2.7", "2.7")),
            ("chain of links", lambda: (os.symlink("../hop", os.path.join(self.out, "1.3")),
                                        os.symlink(os.path.join(self.out, "2.7"), os.path.join(self.dir, "hop"))),
             trs, clash("1.3", "2.7", "2.7")),
            ("the directory's other name", lambda: (os.symlink("out", os.path.join(self.dir, "alias")),
                                                    os.symlink("../alias/2.7", os.path.join(self.out, "1.3"))),
             trs, clash("1.3", "2.7", "2.7")),
            ("hard links", hard_links, trs, clash("1.3", "2.7", "2.7")),
            ("motif families", lambda: os.symlink("4", os.path.join(self.out, "0")), mot, clash("0", "4", "4")),
            ("log onto a family", lambda: os.symlink("out/2.7", os.path.join(self.dir, "run.log")),
             trs + ["-log", "run.log"],
             f"ERROR: The log file run.log given with -log would be the family file 2.7 of -path {self.out}; "
             "give the log another name\n"),
        ]
        for name, make, args, message in cases:
            with self.subTest(name):
                for d in (self.out, os.path.join(self.dir, "alias"), os.path.join(self.dir, "hop"),
                          os.path.join(self.dir, "run.log")):
                    if os.path.islink(d) or os.path.isfile(d):
                        os.remove(d)
                    elif os.path.isdir(d):
                        shutil.rmtree(d)
                os.mkdir(self.out)
                make()
                before = snapshot(self.out)
                self.refused(args, message)
                self.assertEqual(snapshot(self.out), before, "a family file was written")

        # A dangling link to a file of its own is written through, as any link.
        fresh = os.path.join(self.dir, "fresh")
        os.mkdir(fresh)
        p = self.tolme("-trs2fasta", self.trs, "-seq", self.genome, "-path", fresh)
        self.assertEqual(p.returncode, 0, p.stderr)
        shutil.rmtree(self.out)
        os.mkdir(self.out)
        os.mkdir(os.path.join(self.dir, "elsewhere"))
        os.symlink("../elsewhere/f13", os.path.join(self.out, "1.3"))
        p = self.tolme(*trs)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(os.readlink(os.path.join(self.out, "1.3")), "../elsewhere/f13")
        with open(os.path.join(self.dir, "elsewhere", "f13")) as fh:
            self.assertEqual(snapshot(fresh), {"1.3": fh.read(), "2.7": snapshot(self.out)["2.7"]})

    def test_refused_run_keeps_earlier_family_files(self):
        # Families 1.3, 2.7 and 5.9 (written in that order); the refusal
        # comes from the last families, after the first would have been cut.
        good = ("chr2\ttolme\ttrs\t85\t104\t0\t-\t.\tFamily 1.3\n"
                "chr1\ttolme\ttrs\t11\t140\t0\t+\t.\tFamily 2.7\n")
        ninth = "chr1\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily 5.9\n"
        seventh_outside = "chr1\ttolme\ttrs\t150\t201\t0\t+\t.\tFamily 2.7\n"
        seventh_unknown = "chrX\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily 2.7\n"
        out59 = os.path.join(self.out, "5.9")
        cases = [
            ("member outside its contig", good + seventh_outside, None, "lies outside its contig (200 letters)"),
            ("member of an unknown contig", good + seventh_unknown, None, "contig not found (chrX)"),
            ("malformed Family", good + "chr1\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily -1.-3\n", None,
             "GFF line 3, trs record without a valid Family attribute"),
            ("family file that is a directory", good + ninth, lambda: os.mkdir(out59),
             f"ERROR: Cannot open {out59} for writing, errno=21 Is a directory"),
            ("family file onto another", good + ninth, lambda: os.symlink("1.3", out59),
             f"ERROR: The family file {out59} is the family file {self.out}/1.3 of another family"),
        ]
        earlier = {"1.3": "earlier 1.3\n", "2.7": "earlier 2.7\n"}
        for name, text, make, message in cases:
            with self.subTest(name):
                shutil.rmtree(self.out)
                os.mkdir(self.out)
                for f, t in earlier.items():
                    e2e_common.write_text(self.out, f, t)
                if make is not None:
                    make()
                trs = e2e_common.write_text(self.dir, "run.gff", text)
                self.refused(["-trs2fasta", trs, "-seq", self.genome, "-path", self.out], message)
                self.assertEqual({f: t for f, t in snapshot(self.out).items() if f in earlier}, earlier)
        # The motif export alike; a run that is not refused replaces them.
        shutil.rmtree(self.out)
        os.mkdir(self.out)
        for f in ("0", "4"):
            e2e_common.write_text(self.out, f, "earlier\n")
        motifs = e2e_common.write_text(self.dir, "run.gff",
                                       "ctg3\ttolme\ttandemmotif\t1001\t1030\t0\t+\t.\tPyramid 0\n"
                                       "chr2\ttolme\ttandemmotif\t120\t141\t0\t+\t.\tPyramid 4\n")
        self.refused(["-tanmotif2fasta", motifs, "-seq", self.genome, "-path", self.out],
                     "lies outside its contig (140 letters)")
        self.assertEqual(snapshot(self.out), {"0": "earlier\n", "4": "earlier\n"})
        p = self.tolme("-tanmotif2fasta", self.motifs, "-seq", self.genome, "-path", self.out)
        self.assertEqual(p.returncode, 0, p.stderr)
        got = snapshot(self.out)
        self.assertEqual(sorted(got), ["0", "4"])
        self.assertTrue(all(got[f].startswith(">" + f + " ") for f in got), got)

    def test_log_is_never_a_family_file(self):
        # The log is opened before the families are read: a log that would
        # land on a family file (of either export, by name, through a link or
        # as a hard link) is refused before it cuts the family of an earlier
        # run, and the refusal leaves every family file as it was.
        trs = ["-trs2fasta", self.trs, "-seq", self.genome, "-path", self.out]
        p = self.tolme(*trs)
        self.assertEqual(p.returncode, 0, p.stderr)
        earlier = snapshot(self.out)
        self.assertEqual(sorted(earlier), ["1.3", "2.7"])
        os.symlink(os.path.join(self.out, "1.3"), os.path.join(self.dir, "sym.log"))
        os.link(os.path.join(self.out, "2.7"), os.path.join(self.dir, "hard.log"))
        motif = ["-tanmotif2fasta", self.motifs, "-seq", self.genome, "-path", self.out]
        cases = [
            (trs, os.path.join(self.out, "1.3"), "1.3"),
            (trs, os.path.join(self.out, "9.9"), "9.9"),
            (trs, os.path.join(self.dir, "sym.log"), "1.3"),
            (trs, os.path.join(self.dir, "hard.log"), "2.7"),
            (motif, os.path.join(self.out, "1.3"), "1.3"),
        ]
        for args, log, family in cases:
            with self.subTest(log=log, command=args[0]):
                self.refused(args + ["-log", log], f"ERROR: The log file {log} given with -log would be the family "
                                                   f"file {family} of -path {self.out}; give the log another name")
                self.assertEqual({f: t for f, t in snapshot(self.out).items() if f in earlier}, earlier)
        # The boundary: other names in the folder are logs like any other.
        for name in ("run.log", "01.3", "1.3.log"):
            with self.subTest(log=name):
                p = self.tolme(*trs, "-log", os.path.join(self.out, name))
                self.assertEqual(p.returncode, 0, p.stderr)
                self.assertEqual({f: t for f, t in snapshot(self.out).items() if f in earlier}, earlier)

    def test_sequence_paths(self):
        trs = ["-trs2fasta", self.trs, "-path", self.out]
        self.refused(trs + ["-seq", self.dir], f"ERROR: Cannot open {self.dir} for reading: it is a directory")
        p = run(TOLME, trs + ["-seq", "/dev/stdin"], input="", timeout=120)
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn("ERROR: Cannot read the size of /dev/stdin", p.stderr)
        self.assertNotIn("Stream error", p.stderr)
        # a sound run still works, and its log is written
        p = self.tolme(*trs, "-seq", self.genome, "-log", os.path.join(self.dir, "run.log"))
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(sorted(os.listdir(self.out)), ["1.3", "2.7"])


class BadInput(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.dir = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def write(self, name, text):
        return e2e_common.write_text(self.dir, name, text)

    def test_table(self):
        genome = os.path.join(DATA, "genome.fa")
        trs = os.path.join(DATA, "families.trs.gff")
        motifs = os.path.join(DATA, "motifs.gff")
        out = os.path.join(self.dir, "out")
        os.mkdir(out)
        # A family no other file in / is named after: an empty -path would
        # write it there.
        lone = self.write("lone.gff", "chr1\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily 9173.52841 ; Pile 0\n")
        outside = self.write("outside.gff", "chr1\ttolme\ttrs\t150\t201\t0\t+\t.\tFamily 1.1\n")  # chr1 has 200
        unknown = self.write("unknown.gff", "chr1\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily 1.1\n"
                                            "chrX\ttolme\ttrs\t5\t10\t0\t+\t.\tFamily 1.2\n")
        outside_late = self.write("outside_late.gff", "# families\n\nchr1\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily 1.1\n"
                                                      "chr1\ttolme\ttrs\t150\t201\t0\t+\t.\tFamily 1.1\n")
        unknown_late = self.write("unknown_late.gff", "# motifs\nchr2\ttolme\ttandemmotif\t1\t10\t0\t+\t.\tPyramid 1\n"
                                                      "nope\ttolme\ttandemmotif\t1\t10\t0\t+\t.\tPyramid 2\n")
        last = self.write("last.gff", "chr1\ttolme\ttrs\t150\t200\t0\t+\t.\tFamily 1.1\n")
        last_motif = self.write("last_motif.gff", "chr2\ttolme\ttandemmotif\t120\t140\t0\t+\t.\tPyramid 4\n")
        past_motif = self.write("past_motif.gff", "chr2\ttolme\ttandemmotif\t120\t141\t0\t+\t.\tPyramid 4\n")
        negative = self.write("negative.gff", "chr1\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily -1.-3\n")
        hollow = self.write("hollow.fa", ">chr1\nACGTACGTAC\n>empty words\n>chr2\nACGT\n")
        # 6 to -2147483647: a length beyond the int range, which read 2 GB past the genome
        far = self.write("far.gff", "chr1\ttolme\ttandemmotif\t5\t64\t0\t+\t.\tPyramid 4\n"
                                    "chr1\ttolme\ttandemmotif\t6\t-2147483647\t0\t+\t.\tPyramid 4\n")
        cases = [
            # name, arguments, status, messages on standard error, family files left in out
            ("empty -path", ["-trs2fasta", lone, "-seq", genome, "-path", ""], 1,
             ['Invalid -path "", expected a directory name'], []),
            ("empty -seq", ["-trs2fasta", trs, "-seq", "", "-path", out], 1,
             ['Invalid -seq "", expected a file name'], []),
            ("empty -log", ["-trs2fasta", trs, "-seq", genome, "-path", out, "-log", ""], 1,
             ['Invalid -log "", expected a file name'], []),
            ("empty command value", ["-tanmotif2fasta", "", "-seq", genome, "-path", out], 1,
             ['Invalid -tanmotif2fasta "", expected a file name'], []),
            ("log on a full device", ["-trs2fasta", trs, "-seq", genome, "-path", out, "-log", "/dev/full"], 1,
             ["ERROR: Error writing the log file /dev/full given with -log, errno=28 "], []),
            ("two commands", ["-tanmotif2fasta", motifs, "-trs2fasta", trs, "-seq", genome, "-path", out], 0,
             ["WARNING: The command -tanmotif2fasta is ignored: one command runs at a time, here -trs2fasta\n"],
             ["1.3", "2.7"]),
            ("three commands", ["-annot", "x", "-tanmotif2fasta", motifs, "-trs2fasta", trs, "-seq", genome,
                                "-path", out], 0,
             ["WARNING: The command -tanmotif2fasta is ignored: one command runs at a time, here -trs2fasta\n",
              "WARNING: The command -annot is ignored: one command runs at a time, here -trs2fasta\n"],
             ["1.3", "2.7"]),
            ("member outside its contig", ["-trs2fasta", outside, "-seq", genome, "-path", out], 1,
             [f"ERROR: ContigToGlobal: out of bounds: the member chr1:150-201 of {outside}, line 1, lies outside "
              "its contig (200 letters)\n"], []),
            ("member of an unknown contig", ["-trs2fasta", unknown, "-seq", genome, "-path", out], 1,
             [f"ERROR: ContigToGlobal: contig not found (chrX): the member chrX:5-10 of {unknown}, line 2\n"], []),
            # the line is the file's, comment and blank lines counted, not the record's number
            ("outside its contig after a comment", ["-trs2fasta", outside_late, "-seq", genome, "-path", out], 1,
             [f"ERROR: ContigToGlobal: out of bounds: the member chr1:150-201 of {outside_late}, line 4, lies "
              "outside its contig (200 letters)\n"], []),
            ("unknown contig after a comment", ["-tanmotif2fasta", unknown_late, "-seq", genome, "-path", out], 1,
             [f"ERROR: ContigToGlobal: contig not found (nope): the member nope:1-10 of {unknown_late}, line 3\n"],
             []),
            # the last letter of a contig is in it
            ("member ending on its contig's last letter", ["-trs2fasta", last, "-seq", genome, "-path", out], 0,
             [], ["1.1"]),
            ("motif ending on its contig's last letter", ["-tanmotif2fasta", last_motif, "-seq", genome,
                                                          "-path", out], 0, [], ["4"]),
            ("motif ending past its contig", ["-tanmotif2fasta", past_motif, "-seq", genome, "-path", out], 1,
             [f"ERROR: ContigToGlobal: out of bounds: the member chr2:120-141 of {past_motif}, line 1, lies "
              "outside its contig (140 letters)\n"], []),
            # a family number names a file: never "-1.-3"
            ("negative family numbers", ["-trs2fasta", negative, "-seq", genome, "-path", out], 1,
             ["ERROR: GFF line 1, trs record without a valid Family attribute\n"], []),
            ("empty contig record", ["-trs2fasta", trs, "-seq", hollow, "-path", out], 1,
             [f'ERROR: GlobalizeContigs, insane length 0: contig "empty", record 2 of {hollow}\n'], []),
            ("motif ending before every sequence", ["-tanmotif2fasta", far, "-seq", genome, "-path", out], 1,
             [f"ERROR: GFF line 2 of {far}: invalid start 6 / end -2147483647, a tandem motif must start and end "
              "inside its sequence\n"], []),
            # read twice (count, then fill): a pipe is refused before the first pass
            ("motif file from a pipe", ["-tanmotif2fasta", "/dev/stdin", "-seq", genome, "-path", out], 1,
             ["ERROR: Cannot read the motif file /dev/stdin twice (not a regular file?)"], []),
        ]
        with open(motifs) as fh:
            motif_text = fh.read()
        for name, args, status, messages, files in cases:
            with self.subTest(name):
                for f in os.listdir(out):
                    os.remove(os.path.join(out, f))
                try:
                    p = run(TOLME, args, cwd=self.dir, timeout=120, input=motif_text)
                finally:
                    stray = "/9173.52841"
                    written_to_root = os.path.exists(stray)
                    if written_to_root:
                        os.remove(stray)
                self.assertFalse(written_to_root, "a family file was written into /")
                self.assertEqual(p.returncode, status, p.stderr)
                for m in messages:
                    self.assertIn(m, p.stderr)
                self.assertEqual(p.stderr.count("WARNING"), sum(m.startswith("WARNING") for m in messages))
                self.assertEqual(sorted(os.listdir(out)), files)


if __name__ == "__main__":
    unittest.main()
