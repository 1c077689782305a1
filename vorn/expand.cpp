// Extension of a flank into the gap without a read walk: the read with the
// smallest overlap above 30 bases anchors the extension, every read that
// overlaps the flank votes its bases strictly, and the anchor may complete it
// when it agrees with what the vote kept.
#include <cstddef>
#include <ostream>
#include <string>

#include "Common.h"
#include "votes.h"

namespace vorn {

namespace {

// Anchors overlap the flank by more than this many bases.
constexpr int ANCHOR_MIN = 30;

}  // namespace

// Reads 1 to n-1 are the candidates, and start[i] is read i's overlap with the flank reads[0]; a
// read with no positive entry takes no part. When no read overlaps the flank by more than 30
// bases, the flank comes back alone.
std::string forward_expand(int*& start, BlockReads& reads, int threadId) {
    const int n = static_cast<int>(reads.size());
    if (n == 0) return std::string();
    std::string seq = reads[0].seq;
    const int flankLen = slen(seq);
    ReadPosMap read;
    read[&seq] = 0;  // the growing sequence votes on its own bases

    // Because the test is strict <, the first of equal overlaps wins, and an overlap of 10000 or
    // more is never picked.
    int min_id = -1, min_overlap = 10000;
    for (int i = 1; i < n; ++i) {
        if (start[i] > ANCHOR_MIN && start[i] < min_overlap) {
            min_overlap = start[i];
            min_id = i;
        }
        // Gives the offset of read i's first base in seq: a read overlapping a 200-base flank by
        // 50 starts at 150.
        if (start[i] > 0) read[&reads[static_cast<size_t>(i)].seq] = flankLen - start[i];
    }
    if (min_id == -1) return seq;

    std::ostream& log = logOf(threadId);
    log << "Forward min_overlap id: " << min_id << "\tmin_overlap length: " << min_overlap << "\n";
    log << "Value base read number " << read.size() << "\n";
    const std::string& anchor = reads[static_cast<size_t>(min_id)].seq;
    // The anchor's first min_overlap bases repeat the flank's end, so only the rest of it is
    // appended.
    seq += drop_head(anchor, min_overlap);
    snpOf(threadId) << "Forward snp: \n";
    for (int p = flankLen; p < slen(seq); ++p)
        seq[static_cast<size_t>(p)] = Enlong_value_base_restrict(seq[static_cast<size_t>(p)], p, read, threadId);

    // Everything from the first 'N' on is cut, so the extension keeps only the bases before it.
    const size_t firstN = seq.find('N');
    if (firstN != std::string::npos) seq = head(seq, static_cast<long long>(firstN));
    // With only two voters, seq and the anchor, the completion below is skipped.
    if (read.size() == 2) return seq;

    // len counts the anchor bases that seq now covers, and startlen is the anchor's offset in seq.
    // With a 200-base flank, an overlap of 50, a 150-base anchor and an N at 260, len is 110 and
    // startlen is 150, so anchor[0,110) is compared with seq[150,260).
    const int len = slen(seq) - flankLen + min_overlap;
    const int startlen = flankLen - min_overlap;
    int same = 0;
    for (int i = 0; i < len && i < slen(anchor); ++i) {
        const int at = startlen + i;
        if (at >= 0 && at < slen(seq) && seq[static_cast<size_t>(at)] == anchor[static_cast<size_t>(i)]) ++same;
    }
    log << "same base number: " << same << "\tcheck length: " << len << "\n";
    if (len == 0) return seq;
    // If more than 99% of them agree over more than 30% of the anchor, the anchor's remaining tail
    // is appended: 40 bases in that example.
    if (static_cast<double>(same) / len > 0.99 && len > 0.3 * slen(anchor) && slen(seq) > flankLen)
        seq += drop_head(anchor, len);
    return seq;
}

// Mirrors forward_expand. The flank is the last read, end[i] is read i's overlap with the flank's
// start, and the anchor's bases before that overlap are prepended.
std::string reward_expand(int*& end, BlockReads& reads, int threadId) {
    const int n = static_cast<int>(reads.size());
    if (n == 0) return std::string();
    const std::string& flank = reads[static_cast<size_t>(n - 1)].seq;
    std::string seq = flank;

    int min_id = -1, min_overlap = 10000;
    for (int i = 0; i < n - 1; ++i) {
        if (end[i] > ANCHOR_MIN && end[i] < min_overlap) {
            min_overlap = end[i];
            min_id = i;
        }
    }
    if (min_id == -1) return seq;

    std::ostream& log = logOf(threadId);
    log << "Reward find the min_overlap id: " << min_id << "\t min_overlap length: " << min_overlap << "\n";
    const std::string& anchor = reads[static_cast<size_t>(min_id)].seq;
    // pos is the anchor's length before the flank; it is also the flank's offset in seq and the
    // end of the voted range.
    const int pos = slen(anchor) - end[min_id];
    seq = head(anchor, pos) + seq;

    ReadPosMap read;
    read[&flank] = pos;  // the flank votes only inside itself
    for (int i = 0; i < n - 1; ++i)
        if (end[i] > 0) read[&reads[static_cast<size_t>(i)].seq] = pos - (slen(reads[static_cast<size_t>(i)].seq) - end[i]);
    log << "Value base read number is: " << read.size() << "\n";
    snpOf(threadId) << "Reward snp: \n";
    for (int p = 0; p < pos && p < slen(seq); ++p)
        seq[static_cast<size_t>(p)] = Enlong_value_base_restrict(seq[static_cast<size_t>(p)], p, read, threadId);

    const size_t lastN = seq.rfind('N');
    // Only the bases after the last 'N' are kept.
    if (lastN != std::string::npos) seq = drop_head(seq, static_cast<long long>(lastN) + 1);
    if (read.size() == 2) return seq;

    // With a 150-base anchor, an overlap of 50 and an N at 30, seq loses 31 bases, len is 119 and
    // startlen is 31, so seq[0,119) is compared with anchor[31,150).
    const int len = slen(seq) - slen(flank) + min_overlap;
    const int startlen = slen(anchor) - len;
    int same = 0;
    for (int i = 0; i < len && i < slen(seq); ++i) {
        const int at = startlen + i;
        if (at >= 0 && at < slen(anchor) && seq[static_cast<size_t>(i)] == anchor[static_cast<size_t>(at)]) ++same;
    }
    log << same << "\t" << len << "\n";
    if (len == 0) return seq;
    // When they agree, the anchor's first 31 bases are restored in front.
    if (static_cast<double>(same) / len > 0.99 && len > 0.3 * slen(anchor))
        seq = head(anchor, slen(anchor) - len) + seq;
    return seq;
}

}  // namespace vorn
