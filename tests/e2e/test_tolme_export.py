"""End-to-end checks of tolme's command entry and its two family-export
commands (-trs2fasta, -tanmotif2fasta) on the small fixtures in
tolme/tests/data: the exact family files, -maxfam, -prefix, -path, empty
inputs, bad members and every exit status.

Run: BIN_DIR=build/bin python3 -m unittest -v test_tolme_export  (from tests/e2e)
"""

import os
import tempfile
import unittest

import e2e_common
from e2e_common import TOLME, TOLME_DATA as DATA

GENOME = os.path.join(DATA, "genome.fa")
TRS = os.path.join(DATA, "families.trs.gff")
MOTIFS = os.path.join(DATA, "motifs.gff")

COMP = str.maketrans("acgtACGT", "tgcaTGCA")


def read_genome(path):
    """{label cut at the first blank: letters}"""
    return {k: "".join(v.split()) for k, v in e2e_common.read_fasta(path, key=lambda h: h.split()[0]).items()}


def fasta(label, seq):
    return ">" + label + "\n" + "".join(seq[i:i + 60] + "\n" for i in range(0, len(seq), 60))


def gff_records(path, feature):
    """(label, start, end, strand, attrs) of every record of the feature."""
    out = []
    with open(path) as fh:
        for line in fh:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if cols[2] == feature:
                out.append((cols[0], int(cols[3]), int(cols[4]), cols[6], cols[8] if len(cols) > 8 else ""))
    return out


def expected_trs_files(trs_path, genome, maxfam=16, prefix=None):
    members = []
    for label, start, end, strand, attrs in gff_records(trs_path, "trs"):
        group, fam = attrs.split("Family ")[1].split()[0].split(".")
        members.append((int(fam), int(group), label, start, end, strand == "-"))
    members.sort(key=lambda m: m[0])   # stable: file order inside a family
    files = {}
    for fam, group, label, start, end, rev in members:
        key = next((k for k, v in files.items() if v[0] == fam), None)
        if key is None:
            key = "%d.%d" % (group, fam)   # named after the family's first member
            files[key] = [fam, 0, ""]
        entry = files[key]
        entry[1] += 1
        if entry[1] > maxfam:
            continue
        seq = genome[label][start - 1:end]
        if rev:
            seq = seq.translate(COMP)[::-1]
        head = "%d.%d %s:%d%s" % (group, fam, label, start, "-" if rev else "+")
        entry[2] += fasta((prefix + "." + head) if prefix is not None else head, seq)
    return {k: v[2] for k, v in files.items()}


def expected_motif_files(motif_path, genome, maxfam=16, prefix=None):
    members = []
    for label, start, end, _strand, attrs in gff_records(motif_path, "tandemmotif"):
        members.append((int(attrs.split("Pyramid ")[1].split()[0]), label, start, end))
    members.sort(key=lambda m: m[0])
    files, counts = {}, {}
    for pyr, label, start, end in members:
        key = str(pyr)
        files.setdefault(key, "")
        counts[key] = counts.get(key, 0) + 1
        if counts[key] > maxfam:
            continue
        head = "%d %s:%d" % (pyr, label, start)
        files[key] += fasta((prefix + "." + head) if prefix is not None else head, genome[label][start - 1:end])
    return files


def run(args, **kw):
    return e2e_common.run(TOLME, args, timeout=60, **kw)


def listing(d):
    out = {}
    for name in sorted(os.listdir(d)):
        with open(os.path.join(d, name)) as fh:
            out[name] = fh.read()
    return out


class Export(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.genome = read_genome(GENOME)

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.dir = self._tmp.name
        self.out = os.path.join(self.dir, "out")
        os.mkdir(self.out)

    def tearDown(self):
        self._tmp.cleanup()

    def write(self, name, text):
        return e2e_common.write_text(self.dir, name, text)

    def export(self, *args, ok=True):
        p = run(list(args))
        if ok:
            self.assertEqual(p.returncode, 0, p.stderr)
        return p

    def test_trs_family_files(self):
        p = self.export("-trs2fasta", TRS, "-seq", GENOME, "-path", self.out)
        got = listing(self.out)
        # Families 7 (group 2) and 7 (group 3) share one file named after the
        # first member; family 3 lists its minus-strand member reverse-complemented.
        self.assertEqual(sorted(got), ["1.3", "2.7"])
        self.assertEqual(got, expected_trs_files(TRS, self.genome))
        heads = {k: [l for l in v.split("\n") if l.startswith(">")] for k, v in got.items()}
        self.assertEqual(heads, {"1.3": [">1.3 chr2:85-", ">1.3 chr1:1+"],
                                 "2.7": [">2.7 chr1:11+", ">3.7 ctg3:1-"]})
        self.assertEqual(got["1.3"].split("\n")[1], "CATAcgtNNnacgtGGGAGC")
        self.assertTrue(all(len(l) <= 60 for v in got.values() for l in v.split("\n")))
        for line in ("Reading seq file ... done", "Seq length 4096 bases, 0.0041 Mb", "Read TRS file ... done",
                     "4 records", "Sorting by family ... done"):
            self.assertIn(line, p.stderr)

    def test_motif_family_files(self):
        p = self.export("-tanmotif2fasta", MOTIFS, "-seq", GENOME, "-path", self.out)
        got = listing(self.out)
        self.assertEqual(sorted(got), ["0", "4"])
        self.assertEqual(got, expected_motif_files(MOTIFS, self.genome))
        self.assertTrue(got["0"].startswith(">0 ctg3:1001\n"))   # never reverse-complemented
        self.assertEqual([l for l in got["4"].split("\n") if l.startswith(">")], [">4 chr1:5", ">4 chr2:1"])
        self.assertIn("Read Motif file ... done", p.stderr)
        self.assertIn("3 records", p.stderr)

    def test_maxfam(self):
        lines = ["chr1\ttolme\ttrs\t%d\t%d\t0\t%s\t.\tFamily 1.5 ; Pile %d\n" % (i + 1, i + 30, "+-"[i % 2], i)
                 for i in range(20)]
        lines.insert(7, "ctg3\ttolme\ttrs\t1000\t1030\t0\t+\t.\tFamily 4.6 ; Pile 99\n")
        trs = self.write("many.gff", "".join(lines))
        for maxfam, want in ((None, 16), ("3", 3), ("0", 0), ("25", 20)):
            with self.subTest(maxfam=maxfam):
                out = tempfile.mkdtemp(dir=self.dir)
                args = ["-trs2fasta", trs, "-seq", GENOME, "-path", out]
                if maxfam is not None:
                    args += ["-maxfam", maxfam]
                self.export(*args)
                got = listing(out)
                self.assertEqual(got, expected_trs_files(trs, self.genome, maxfam=want))
                self.assertEqual(sorted(got), ["1.5", "4.6"])     # the file exists even with no member written
                self.assertEqual(got["1.5"].count(">"), want)

    def test_prefix(self):
        for prefix in ("fam", "p" * 5000, "%s%n%d"):
            with self.subTest(prefix=prefix[:10]):
                out = tempfile.mkdtemp(dir=self.dir)
                self.export("-trs2fasta", TRS, "-seq", GENOME, "-path", out, "-prefix", prefix)
                self.assertEqual(listing(out), expected_trs_files(TRS, self.genome, prefix=prefix))
                out = tempfile.mkdtemp(dir=self.dir)
                self.export("-tanmotif2fasta", MOTIFS, "-seq", GENOME, "-path", out, "-prefix", prefix)
                self.assertEqual(listing(out), expected_motif_files(MOTIFS, self.genome, prefix=prefix))
        out = tempfile.mkdtemp(dir=self.dir)
        self.export("-trs2fasta", TRS, "-seq", GENOME, "-path", out, "-prefix", "fam")
        self.assertTrue(listing(out)["2.7"].startswith(">fam.2.7 chr1:11+\n"))

    def test_default_path_is_the_working_directory(self):
        p = run(["-tanmotif2fasta", MOTIFS, "-seq", GENOME, "-quiet"], cwd=self.out)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stderr, "")                       # -quiet: no progress lines
        self.assertEqual(sorted(os.listdir(self.out)), ["0", "4"])

    def test_zero_records(self):
        empty = self.write("empty.gff", "# nothing\nchr1\ttolme\tpile\t1\t10\t0\t+\t.\tPile 0\n")
        p = self.export("-trs2fasta", empty, "-seq", GENOME, "-path", self.out)
        self.assertIn("0 records", p.stderr)
        p = self.export("-tanmotif2fasta", empty, "-seq", GENOME, "-path", self.out)
        self.assertIn("0 records", p.stderr)
        self.assertEqual(os.listdir(self.out), [])

    def test_bad_members_stop_with_status_1(self):
        cases = [
            ("chrX\ttolme\ttrs\t1\t10\t0\t+\t.\tFamily 1.1\n", "ContigToGlobal: contig not found (chrX)"),
            ("chr1\ttolme\ttrs\t150\t201\t0\t+\t.\tFamily 1.1\n", "ContigToGlobal: out of bounds"),  # chr1 has 200
            ("chr1\ttolme\ttrs\t1\t10\t0\t.\t.\tFamily 1.1\n", "GFF line 1, Invalid strand ."),
            ("chr1\ttolme\ttrs\t1\t10\t0\t+\t.\tPile 3\n", "trs record without a valid Family attribute"),
        ]
        for line, message in cases:
            with self.subTest(line=line):
                trs = self.write("bad.gff", line)
                p = self.export("-trs2fasta", trs, "-seq", GENOME, "-path", self.out, ok=False)
                self.assertEqual(p.returncode, 1)
                self.assertIn(message, p.stderr)
        motif_cases = [
            ("chr2\ttolme\ttandemmotif\t120\t141\t0\t+\t.\tPyramid 1\n", "ContigToGlobal: out of bounds"),  # chr2 has 140
            ("chr2\ttolme\ttandemmotif\t0\t10\t0\t+\t.\tPyramid 1\n",
             "GFF line 1 of {file}: invalid start 0 / end 10, a tandem motif must start and end inside its sequence"),
            # the length of 6 to -2147483647 is no int: never computed, nothing read past the genome
            ("chr2\ttolme\ttandemmotif\t6\t-2147483647\t0\t+\t.\tPyramid 1\n",
             "GFF line 1 of {file}: invalid start 6 / end -2147483647"),
            # an end before the start must still lie in the contig
            ("chr2\ttolme\ttandemmotif\t150\t10\t0\t+\t.\tPyramid 1\n",
             "the member chr2:150-10 of {file}, line 1, lies outside its contig (140 letters)"),
            ("nope\ttolme\ttandemmotif\t1\t10\t0\t+\t.\tPyramid 1\n", "ContigToGlobal: contig not found (nope)"),
            ("chr2\ttolme\ttandemmotif\t1\t10\t0\t+\t.\tPyramid\n", "failed to find Pyramid attr"),
        ]
        for line, message in motif_cases:
            with self.subTest(line=line):
                motifs = self.write("bad.gff", line)
                p = self.export("-tanmotif2fasta", motifs, "-seq", GENOME, "-path", self.out, ok=False)
                self.assertEqual(p.returncode, 1)
                self.assertIn(message.format(file=motifs), p.stderr)

    def test_motif_ending_before_its_start_is_a_header_alone(self):
        # The record's letters run from From to To: none, so the family file
        # holds the header alone, and the export goes on with the next member.
        motifs = self.write("back.gff", "chr2\ttolme\ttandemmotif\t20\t10\t0\t+\t.\tPyramid 1\n"
                                        "chr2\ttolme\ttandemmotif\t1\t3\t0\t+\t.\tPyramid 1\n")
        p = self.export("-tanmotif2fasta", motifs, "-seq", GENOME, "-path", self.out)
        self.assertIn("GFF line 1: invalid start 20 / end 10", p.stderr)
        with open(os.path.join(self.out, "1")) as fh:
            text = fh.read()
        self.assertTrue(text.startswith(">1 chr2:20\n>1 chr2:1\n"), text)
        self.assertEqual(len(text.splitlines()), 3)

    def test_paths(self):
        long_path = os.path.join(self.dir, "d" * 250)
        p = self.export("-trs2fasta", TRS, "-seq", GENOME, "-path", long_path, ok=False)
        self.assertEqual(p.returncode, 1)
        self.assertIn("Path name too long", p.stderr)
        p = self.export("-trs2fasta", TRS, "-seq", GENOME, "-path", os.path.join(self.dir, "missing"), ok=False)
        self.assertEqual(p.returncode, 1)
        self.assertIn("Cannot open", p.stderr)
        p = self.export("-trs2fasta", TRS, "-seq", os.path.join(self.dir, "no.fa"), ok=False)
        self.assertEqual(p.returncode, 1)
        self.assertIn("Cannot open", p.stderr)

    def test_log(self):
        log = os.path.join(self.dir, "run.log")
        self.export("-trs2fasta", TRS, "-seq", GENOME, "-path", self.out, "-log", log, "-quiet")
        with open(log) as fh:
            text = fh.read()
        self.assertTrue(text.startswith("%s -trs2fasta %s -seq %s -path %s -log %s -quiet \n"
                                        % (TOLME, TRS, GENOME, self.out, log)), text[:300])
        self.assertIn("4 records\n", text)


class CommandLine(unittest.TestCase):
    def test_without_a_command(self):
        p = run([])
        self.assertEqual(p.returncode, 1)
        self.assertIn("No command specified", p.stderr)
        self.assertIn("tolme -trs2fasta", p.stderr)
        p = run(["-quiet"])
        self.assertEqual(p.returncode, 1)
        p = run(["-help"])
        self.assertEqual(p.returncode, 0)
        self.assertIn("tolme -tanmotif2fasta", p.stdout)
        p = run(["-version"])
        self.assertEqual((p.returncode, p.stderr, p.stdout), (0, "TOLME v1.0\n", ""))

    def test_option_errors(self):
        cases = [
            (["-trs2fast", TRS], "Unknown option -trs2fast"),
            (["-trs2fasta", TRS], "Missing required option -seq"),
            (["-trs2fasta", TRS, "-seq"], "Missing value for option -seq"),
            (["-trs2fasta", TRS, "-seq", GENOME, "-maxfam", "many"], "Invalid -maxfam many"),
            (["-trs2fasta", TRS, "-seq", GENOME, "-maxfam", "-1"], "Invalid -maxfam -1"),
            (["trs2fasta", TRS], "Invalid argument 'trs2fasta'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                p = run(args)
                self.assertEqual(p.returncode, 1)
                self.assertIn(message, p.stderr)

    def test_commands_outside_this_build(self):
        for cmd in ("trs", "tan", "tr", "cons", "annot", "annotedge"):
            with self.subTest(cmd=cmd):
                p = run(["-" + cmd, "x"])
                self.assertEqual(p.returncode, 1)
                self.assertIn("The command -%s is not part of this build of tolme" % cmd, p.stderr)

    def test_first_command_in_order_runs(self):
        with tempfile.TemporaryDirectory() as d:
            # -trs2fasta comes before -tanmotif2fasta and -annot in the order.
            p = run(["-annot", "x", "-tanmotif2fasta", MOTIFS, "-trs2fasta", TRS, "-seq", GENOME, "-path", d])
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertEqual(sorted(os.listdir(d)), ["1.3", "2.7"])
            # -tr comes before -trs2fasta: it runs, and is not built.
            p = run(["-trs2fasta", TRS, "-seq", GENOME, "-path", d, "-tr", "x"])
            self.assertEqual(p.returncode, 1)
            self.assertIn("The command -tr is not part", p.stderr)


if __name__ == "__main__":
    unittest.main()
