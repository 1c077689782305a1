// Block assembly and the joins of assembled pieces with the flanks of a gap.
//
// Conventions shared by every function here: log lines go to
// logOf(threadId); a returned fill is the gap content without the flanks,
// the gap's N run when nothing holds; a negative `realgaplen` means that the
// flanks overlap by that many bases (the returned text is then the N run).
#pragma once

#include <string>

#include "gap.h"
#include "matrix.h"
#include "tr.h"

namespace vorn {

// The identity-profile overlap (align_connect with min_align) of a's end over
// b's start; -1 when neither string holds min_align bases, where align_connect
// would end the process.
int connect_plain(const std::string& a, const std::string& b);
// The same overlap limited to Max bases (align_connect with min_align and Max);
// -1 when Max is too short to hold min_align bases.
int connect_limited(const std::string& a, const std::string& b, int Max);

// ---- three-way join: a middle piece between the two flanks ----
// Places `seq` (the voted sequence of a path touching neither flank) between
// the left flank tmp1 and the right flank tmp2 of a gap of `gapsize` bases.
// `seq` is cut in place as the join proceeds. realgaplen is written only when
// copies of both flank ends overlap inside a long `seq` (and then set back to
// 0 unless gapsize is 1).
std::string ConnectThree(const std::string& tmp1, std::string& seq, const std::string& tmp2, BlockReads& reads,
                         int gapsize, int& realgaplen, int threadId);

// ---- short-gap fill from two consensus extensions ----
// Extends both flanks by consensus over the reads that overlap them and joins
// the extensions across the gap (its length is the pos of read n-1).
// Overwrites start[i] with cell [0][i] and end[i] with cell [i][n-1]; both
// arrays hold n ints owned by the caller.
std::string SmallExpandFill(OverlapMatrix matrix, BlockReads& reads, int* start, int* end, TagInfo*& tagInfo,
                            int& realgaplen, int threadId);
// Joins the left extension `before` (without the left flank, read 0) and the
// right extension `after` (without the right flank, read n-1): direct overlap,
// a bridging read, either extension against the opposite side, else padding
// with N to exactly `gapsize` bases. tagInfo is passed on, never read.
std::string ExpandConnectShort(const std::string& before, const std::string& after, int gapsize, BlockReads& reads,
                               TagInfo*& tagInfo, int& realgaplen, int threadId);

// ---- block-to-flank connection ----
// A block anchored on the right contig (seq2) that reaches back past the gap
// into the left contig's tail (seq1): the part repeating seq1 is cut off.
// "" when the overlap covers the whole block. The block must be at least
// gapsize long; otherwise the process ends with status 255.
std::string connect_before(const std::string& seq1, const std::string& seq2, int gapsize, int threadId);
// A block anchored on the left contig (seq1) that reaches past the gap into
// the right contig's head (seq2). Same precondition and exit.
std::string connect_after(const std::string& seq1, const std::string& seq2, int gapsize, int threadId);

// ---- extension-edge checks (no fill step calls them) ----
// Two extensions that together exceed the gap by overlen bases.
std::string cut_seq(const std::string& before, const std::string& after, int overlen, const std::string& before_edge,
                    const std::string& after_edge, int threadId);
// Two extensions of a gap between contig1 and contig2.
std::string Check_possible_over(const std::string& before, const std::string& after, const std::string& contig1,
                                const std::string& contig2, int gapsize, int threadId);
// A left extension against the right flank `after`.
std::string Check_possible_after(const std::string& before, const std::string& after, int gapsize, int threadId);
// A right extension `after` against the left flank `before`.
std::string Check_possible_before(const std::string& before, const std::string& after, int gapsize, int threadId);

}  // namespace vorn
