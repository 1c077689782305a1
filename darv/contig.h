// The assembly model of darv: every scaffold a row of contigs separated by
// numbered gaps. Built on the main thread, either by splitting the scaffold
// FASTA at its N runs (which also writes the contig file and the contig
// position file) or from a contig file written by an earlier run; read-only
// once built.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "contig_header.h"

namespace darv {

// Declared for the reads of a gap; nothing fills it.
struct ReadInfo {
    std::vector<std::uint32_t> bitSeq;
    std::uint32_t readLength = 0;
};

// One contig. Gap j of a scaffold lies in front of contig j (j >= 1);
// contig 0 has no gap in front of it.
struct ContigInfo {
    std::string contigSeq;                  // bases as they stand in the scaffold, case kept
    std::vector<ReadInfo> readsInFrontGap;  // always empty
    std::uint64_t frontGapNum = 0;          // global number of the gap in front
    std::uint64_t frontGapSize = 0;         // length of that gap
};

struct ScaffoldInfo {
    std::string scaffoldId;  // the id text taken from the scaffold header
    std::uint32_t contigsSum = 0;
    std::vector<ContigInfo> contigsInfo;
};

// A contig record of the stand-alone FASTA readers below (not part of a run).
struct Contig {
    std::string scaf_id;
    int before_len = 0;
    int after_len = 0;
    std::string seq;
    void clear() {
        scaf_id.clear();
        seq.clear();
        before_len = after_len = 0;
    }
};

// Longest N run a contig header may give: vorn refuses a contig file with a
// longer one, so darv neither reads nor writes one.
constexpr std::int64_t kMaxGapLen = gapfill::kMaxNRun;

// frontGapNum of a scaffold's first contig when the model comes from a contig file.
constexpr std::uint64_t kNoGap = ~std::uint64_t(0);

extern std::vector<ScaffoldInfo> scaffoldInfo;
extern std::uint32_t scaffoldSum;

// ---- scaffold form (-s) ----
// Number of lines beginning with '>'; an unreadable file ends the program
// with status 255.
std::uint64_t contignum(const std::string& file);
// One empty scaffold per '>' line of the scaffold file.
void InitialScaffold(std::vector<ScaffoldInfo>& scaffoldInfo, const std::string& file, std::uint32_t& scaffoldSum);
// Reads and splits every scaffold, numbering the gaps from gapSum on; writes
// <file>.contigPos and <file>.contig once all are split. Every header
// starts a scaffold; the ids must be distinct whole numbers from 1 on
// (status 3 otherwise).
void LoadScaffolds(std::vector<ScaffoldInfo>& scaffoldInfo, const std::string& file, std::uint32_t scaffoldSum,
                   std::uint64_t& gapSum);
// A stretch of bases (no N or n) of a scaffold: [start, end).
struct BaseRun {
    std::int64_t start, end;
};
// A contig as taken from its scaffold: its stored bases [start, end) and the
// length of the gap in front of it (0 for the first contig).
struct ContigCut {
    std::int64_t start, end;
    std::int64_t frontGap;
};
// The runs of bases of a scaffold sequence, in order.
std::vector<BaseRun> base_runs(const std::string& seq);
// The contigs of a scaffold of `len` bases with these runs. A run is a contig
// when it is the first one, reaches the end of the sequence, or is at least
// CONTIGLEN long; other runs are absorbed into the gap around them. Leading
// and trailing N's belong to no gap. With CuttEdge, a contig of at least
// 2 * (readLen + CuttEdge) bases loses CuttEdge bases at each end that faces
// a gap, and they are added to that gap, so that gap lengths stay true. A gap
// longer than kMaxGapLen ends the run with status 255, naming the scaffold
// (`where` leads the message).
std::vector<ContigCut> place_contigs(const std::vector<BaseRun>& runs, std::int64_t len, const std::string& id,
                                     const std::string& where);
// Splits one scaffold into contigs and gaps (place_contigs) and numbers its
// gaps from gapSum on; writes one contig position line per contig. A scaffold
// without contigs (no base, or N's only) is named in a warning.
void splitScaffold(std::vector<ScaffoldInfo>& scaffoldInfo, const std::string& seq, const std::string& id,
                   std::uint32_t index, std::uint64_t& gapSum, std::ostream& contigPos,
                   const std::string& where = std::string());
// The text up to its first blank or TAB.
std::string delete_tail(const std::string& text);
// Scaffold id of a header line: `first` selects the rules of the file's
// first header ("caffold" form or C form; neither ends the program with
// status 3). The result is not checked.
std::string scaffold_header_id(const std::string& header, bool first);
// Writes <file>.contig: ">scaffold<id>_<index>\t<gap in front>" and the bases.
void printContigs(const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum, const std::string& file);

// ---- contig form (-c) ----
// Number of contig records per scaffold id (the id text from index 9 to the
// first '_', as first written: "7" and "07" are one scaffold). The headers
// are read and refused as vorn does (status 255, vorn's words, file and
// line): each scaffold's records numbered from 0 without hole or repeat,
// ids from 1; and the records of a scaffold must be consecutive.
void CountscaftigNum(const std::string& file, std::map<std::string, std::uint32_t>& idmap);
// One scaffold per id in ascending id text order; adds the gaps of each to
// gapSum and turns idmap into id -> scaffold index.
void InitialScaffold(std::vector<ScaffoldInfo>& scaffoldInfo, std::map<std::string, std::uint32_t>& idmap,
                     std::uint64_t& gapSum);
// Fills contigs and gap lengths from the contig file, each record at the
// place its contig index gives, whatever the order of a scaffold's records.
// Gaps are numbered from 0 along the file, scaffold by scaffold as met, a
// scaffold's gaps in the order of its contigs.
void contigtoScafInfo(const std::string& file, std::vector<ScaffoldInfo>& scaffoldInfo,
                      const std::map<std::string, std::uint32_t>& idmap);

// ---- stand-alone FASTA readers ----
// Contig FASTA: id = header text after '>' through the first '_'; records
// with no sequence or with an upper-case 'N' are dropped.
void Loadcontigfa(const std::string& file, std::vector<Contig>& contigs);
// id = first word of the header; blanks, TABs and line ends removed from the
// sequence.
void read_fasta(const std::string& file, std::map<std::string, std::string>& seqs);
// Like read_fasta, every record cut at its N runs by scaffold2contig.
void Loadscaffa(const std::string& file, std::vector<Contig>& contigs);
void scaffold2contig(const std::string& id, const std::string& seq, std::vector<Contig>& contigs);
// Appends the non-empty words of `text` split at any of `delims`; empties text.
void split(std::string& text, std::vector<std::string>& words, const std::string& delims);

}  // namespace darv
