// Placement of reads into gaps. A read is anchored on the assembly by the
// first of its k-mers that occurs once in the indexed contigs and passes the
// identity test against that contig; a single read is placed when it runs
// over a contig end into the gap beside it, a pair by its anchor read and by
// the insert size for the mate.
#include <array>

#include "Read2Scaf.h"
#include "Sequence.h"
#include "darv.h"
#include "libinfo.h"

namespace darv {

namespace {

constexpr std::array<char, 256> make_complement() {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = 'A';
    t['A'] = t['a'] = 'T';
    t['C'] = t['c'] = 'G';
    t['G'] = t['g'] = 'C';
    return t;
}
constexpr std::array<char, 256> kComplement = make_complement();

inline std::int64_t len_of(const std::string& s) { return static_cast<std::int64_t>(s.size()); }

// Equal bytes of a[ai, ai + n) and b[bi, bi + n); callers keep both ranges
// inside their strings.
std::int64_t equal_bytes(const std::string& a, std::int64_t ai, const std::string& b, std::int64_t bi,
                         std::int64_t n) {
    const char* pa = a.data() + ai;
    const char* pb = b.data() + bi;
    std::int64_t same = 0;
    for (std::int64_t i = 0; i < n; ++i) same += pa[i] == pb[i];
    return same;
}

inline bool identity_passes(std::int64_t same, std::int64_t n) {
    return n > 0 && static_cast<double>(same) / static_cast<double>(n) >= mapCut;
}

// The anchor of the k-mer at j: where the read begins in the coordinates of
// the contig that holds the k-mer.
struct Anchor {
    std::uint64_t s = 0;  // scaffold index
    std::uint64_t c = 0;  // contig index
    std::int64_t off = 0;
    const ScaffoldInfo* scaf = nullptr;
};

// Rolls the 2-bit code of a read's k-mers one base at a time. Windows that
// hold a byte other than A/C/G/T have no code of their own: packed as they
// stand they would look like some other k-mer.
struct KmerRoller {
    std::uint64_t word = 0;
    std::int64_t valid = 0;  // consecutive A/C/G/T bases ending before next
    std::int64_t next = 0;   // next base to roll in

    // Rolls in the bases before `end`; true when the k bases before it all
    // have a code (word then holds that k-mer).
    bool roll_to(const std::string& read, std::int64_t end, std::uint64_t mask) {
        while (next < end) {
            const int code = code_of(read[static_cast<size_t>(next)]);
            ++next;
            if (code > 3) {
                valid = 0;
                word = 0;
                continue;
            }
            word = ((word << 2) | static_cast<std::uint64_t>(code)) & mask;
            ++valid;
        }
        return valid >= Kmer;
    }
};

// Walks the k-mers of a read left to right. The code and hash of each
// window are made a few windows ahead of its question, and its word of the
// unique-key summary is asked for then, so that a read whose k-mers are all
// absent (most of them, on the other strand) does not wait on memory at
// every window.
class KmerScan {
public:
    explicit KmerScan(const std::string& read) : read_(read), last_(len_of(read) - Kmer), mask_(kmer_mask(Kmer)) {}

    // Looks at the window j; true with the anchor when its k-mer is unique.
    // Windows must be asked for in ascending order.
    bool unique_at(std::int64_t j, Anchor& a) {
        make_windows(j + kLookAhead < last_ ? j + kLookAhead : last_);
        const Window& w = ring_[static_cast<size_t>(j) & (kRing - 1)];
        if (!w.valid) return false;
        Entity key;
        key.bitSeq = w.code;
        const Entity& e = find_unique_slot(*kmerHash, key, w.hash);
        if (!is_unique(e)) return false;
        ContigRef ref;
        if (!contig_of(*kmerHash, e, ref) || ref.scaffoldNum >= scaffoldInfo.size()) return false;
        const ScaffoldInfo& scaf = scaffoldInfo[ref.scaffoldNum];
        if (ref.contigNum >= scaf.contigsInfo.size()) return false;
        a.s = ref.scaffoldNum;
        a.c = ref.contigNum;
        a.off = static_cast<std::int64_t>(start_pos(e)) - j;
        a.scaf = &scaf;
        return true;
    }
    std::int64_t last() const { return last_; }

private:
    static constexpr std::int64_t kLookAhead = 24;
    static constexpr size_t kRing = 32;  // a power of two above kLookAhead
    struct Window {
        bool valid = false;
        std::uint64_t code = 0;
        std::uint64_t hash = 0;
    };

    // Makes every window up to `upTo`. Asked in ascending order, the ring
    // still holds the window asked for: it lies at most kLookAhead behind.
    void make_windows(std::int64_t upTo) {
        while (made_ < upTo) {
            ++made_;
            Window& w = ring_[static_cast<size_t>(made_) & (kRing - 1)];
            w.valid = roller_.roll_to(read_, made_ + Kmer, mask_);
            if (!w.valid) continue;
            w.code = roller_.word;
            Entity key;
            key.bitSeq = w.code;
            w.hash = hash_code(key);
            prefetch_unique(*kmerHash, w.hash);
        }
    }

    const std::string& read_;
    std::int64_t last_;
    std::uint64_t mask_;
    KmerRoller roller_;
    std::int64_t made_ = -1;  // last window made
    std::array<Window, kRing> ring_{};
};

inline std::int64_t L(const Anchor& a, std::uint64_t c) { return len_of(a.scaf->contigsInfo[c].contigSeq); }
inline std::int64_t G(const Anchor& a, std::uint64_t c) {
    return static_cast<std::int64_t>(a.scaf->contigsInfo[c].frontGapSize);
}
inline std::uint64_t N(const Anchor& a, std::uint64_t c) { return a.scaf->contigsInfo[c].frontGapNum; }
inline std::int64_t contigs_of(const Anchor& a) { return static_cast<std::int64_t>(a.scaf->contigsInfo.size()); }

// One record into worker t's area at slot n; n grows by one.
void record(int t, std::uint32_t& n, const std::string& read, std::uint64_t scaffold, std::uint64_t frontContig,
            std::int64_t position, std::uint64_t gapNum, std::int64_t gapLen) {
    const auto gapsSize = static_cast<std::uint64_t>(gapLen);
    RecordArea& a = recordAreas[static_cast<size_t>(t)];
    const size_t i = n;
    if (i < a.foundReads.size()) {
        a.foundReads[i] = read;
        a.scaffold[i] = scaffold;
        a.frontContig[i] = frontContig;
        a.positionInGap[i] = position;
        a.gapNum[i] = gapNum;
        a.gapsSize[i] = gapsSize;
    } else {
        a.foundReads.push_back(read);
        a.scaffold.push_back(scaffold);
        a.frontContig.push_back(frontContig);
        a.positionInGap.push_back(position);
        a.gapNum.push_back(gapNum);
        a.gapsSize.push_back(gapsSize);
    }
    ++n;
}

// A mate computed to end just before the gap, or to begin just inside the
// contig behind it, is drawn to the gap's edge.
std::int64_t snap(std::int64_t position, std::int64_t mateLen, std::int64_t gapLen) {
    if (-2 * static_cast<std::int64_t>(Kmer) - mateLen < position && position <= -mateLen) position = -mateLen;
    if (gapLen <= position && position < gapLen + 2 * static_cast<std::int64_t>(Kmer)) position = gapLen;
    return position;
}

// Asks early for the slots the placement of a read most often ends on: its
// first k-mer (a read on the contigs' strand anchors there) and the first
// k-mer of its reverse complement (a read on the other strand).
void prefetch_read(const std::string& read) {
    const std::int64_t n = len_of(read);
    if (n < Kmer) return;
    Entity key;
    if (kmer_code(read, 0, Kmer, key.bitSeq)) prefetch_lookup(*kmerHash, hash_code(key));
    std::uint64_t code = 0;
    for (std::int64_t i = n - 1; i >= n - Kmer; --i) {
        const int c = code_of(read[static_cast<size_t>(i)]);
        code = (code << 2) | static_cast<std::uint64_t>(c > 3 ? 0 : 3 - c);
    }
    key.bitSeq = code & kmer_mask(Kmer);
    prefetch_lookup(*kmerHash, hash_code(key));
}

inline bool contains_upper_n(const std::string& s) { return s.find('N') != std::string::npos; }

}  // namespace

void ReverseComplementSeq(std::string& targetSeq, const std::string& source) {
    const size_t n = source.size();
    targetSeq.resize(n);
    for (size_t i = 0; i < n; ++i) targetSeq[i] = kComplement[static_cast<unsigned char>(source[n - 1 - i])];
}

void LongReverseComplement(std::string& readsA, std::string& readsB) {
    std::string a, b;
    ReverseComplementSeq(a, readsB);
    ReverseComplementSeq(b, readsA);
    readsA.swap(a);
    readsB.swap(b);
}

int MapRead2Lcontig(const std::string& contigSeq, const std::string& readSeq, std::int64_t realStartPos) {
    const std::int64_t l = len_of(contigSeq), n = len_of(readSeq), off = realStartPos;
    if (off <= 0 || l > n + off) return 0;  // the read ends inside the contig
    const std::int64_t overlap = l - off;
    if (overlap <= 0 || overlap < static_cast<std::int64_t>(static_cast<double>(n) * OverRatio)) return 0;
    return identity_passes(equal_bytes(contigSeq, off, readSeq, 0, overlap), overlap) ? 1 : 0;
}

int MapRead2Rcontig(const std::string& contigSeq, const std::string& readSeq, std::int64_t realStartPos) {
    const std::int64_t l = len_of(contigSeq), n = len_of(readSeq), off = realStartPos;
    if (off >= 0 || n + off <= 0) return 0;
    std::int64_t same;
    if (l < n + off) {  // the read runs past the contig's end
        same = equal_bytes(contigSeq, 0, readSeq, -off, l);
        if (static_cast<double>(l) < static_cast<double>(n) * OverRatio) same = 0;
    } else {
        same = equal_bytes(contigSeq, 0, readSeq, -off, n + off);
    }
    return identity_passes(same, n + off) ? 1 : 0;
}

int MapRead2Contig(const std::string& contigSeq, const std::string& readSeq, std::int64_t realStartPos) {
    const std::int64_t l = len_of(contigSeq), n = len_of(readSeq), off = realStartPos;
    const double least = static_cast<double>(n) * OverRatio;
    if (off > 0 && least > static_cast<double>(l - off)) return 0;
    if (off < 0 && least > static_cast<double>(n + off)) return 0;
    std::int64_t cs, rs, m;
    if (off >= 0) {
        cs = off;
        rs = 0;
        m = l - off >= n ? n : l - off;
    } else {
        cs = 0;
        rs = -off;
        m = l - off < n ? l : n + off;
    }
    if (m <= 0) return 0;
    return identity_passes(equal_bytes(contigSeq, cs, readSeq, rs, m), m) ? 1 : 0;
}

void checkSingleRead(std::int64_t& j, const std::string& SingleRead, std::uint32_t& foundReadsNum, int threadId) {
    KmerScan scan(SingleRead);
    Anchor a;
    for (j = 0; j <= scan.last(); ++j) {
        if (!scan.unique_at(j, a)) continue;
        const std::int64_t c = static_cast<std::int64_t>(a.c);
        const std::string& contig = a.scaf->contigsInfo[a.c].contigSeq;
        if (a.off > 0 && c < contigs_of(a) - 1) {
            if (!MapRead2Lcontig(contig, SingleRead, a.off)) continue;
            record(threadId, foundReadsNum, SingleRead, a.s, a.c, a.off - L(a, a.c), N(a, a.c + 1), G(a, a.c + 1));
            return;
        }
        if (a.off < 0 && c >= 1) {
            if (!MapRead2Rcontig(contig, SingleRead, a.off)) continue;
            record(threadId, foundReadsNum, SingleRead, a.s, a.c - 1, G(a, a.c) + a.off, N(a, a.c), G(a, a.c));
            return;
        }
    }
}

void checkForwardRead(std::int64_t& j, const std::string& forwardRead, const std::string& anotherRead,
                      std::uint32_t& foundReadsNum, int threadId) {
    const std::int64_t nF = len_of(forwardRead), nM = len_of(anotherRead);
    const std::int64_t ins = insertLength, twice = 2 * static_cast<std::int64_t>(readLen);
    KmerScan scan(forwardRead);
    Anchor a;
    for (j = 0; j <= scan.last(); ++j) {
        if (!scan.unique_at(j, a)) continue;
        const std::uint64_t c = a.c;
        const std::int64_t ci = static_cast<std::int64_t>(c), sum = contigs_of(a);
        if (ci >= sum - 1) continue;  // no gap after the last contig
        const std::int64_t gap = G(a, c + 1), len = L(a, c), off = a.off;
        if (gap < BIGGAPLEN && ins > BIGGAPLEN) return;  // long inserts skip short gaps
        if (!MapRead2Contig(a.scaf->contigsInfo[c].contigSeq, forwardRead, off)) continue;

        // The mate in the gap after contig c.
        const std::int64_t position = snap(off + ins - nM - len, nM, gap);
        if (-nM <= position && position <= gap)
            record(threadId, foundReadsNum, anotherRead, a.s, c, position, N(a, c + 1), gap);

        // The mate across a short contig, in the gap after contig c + 1.
        if (ci < sum - 2) {
            const std::int64_t l1 = L(a, c + 1), g2 = G(a, c + 2);
            if (l1 < twice && g2 > twice && len > twice && off + ins > len + gap + l1 &&
                off + ins - nM < len + gap + l1 + g2)
                record(threadId, foundReadsNum, anotherRead, a.s, c + 1, off + ins - nM - len - gap - l1,
                       N(a, c + 2), g2);
        }

        // The anchor read itself when it reaches into a gap.
        if (off > 0 && nF + off > len) {
            record(threadId, foundReadsNum, forwardRead, a.s, c, off - len, N(a, c + 1), gap);
        } else if (off < 0 && ci >= 1) {
            record(threadId, foundReadsNum, forwardRead, a.s, c - 1, G(a, c) + off, N(a, c), G(a, c));
        }
        return;
    }
}

void checkReverseRead(std::int64_t& j, const std::string& reverseRead, const std::string& anotherRead,
                      std::uint32_t& foundReadsNum, int threadId) {
    const std::int64_t nR = len_of(reverseRead), nM = len_of(anotherRead);
    const std::int64_t ins = insertLength, twice = 2 * static_cast<std::int64_t>(readLen);
    KmerScan scan(reverseRead);
    Anchor a;
    for (j = 0; j <= scan.last(); ++j) {
        if (!scan.unique_at(j, a)) continue;
        const std::uint64_t c = a.c;
        const std::int64_t ci = static_cast<std::int64_t>(c), sum = contigs_of(a);
        if (ci == 0) continue;  // no gap before the first contig
        const std::int64_t gap = G(a, c), len = L(a, c), off = a.off;
        if (gap < BIGGAPLEN && ins > BIGGAPLEN) return;
        if (!MapRead2Contig(a.scaf->contigsInfo[c].contigSeq, reverseRead, off)) continue;

        // The mate in the gap before contig c.
        const std::int64_t position = snap(gap + off + nR - ins, nM, gap);
        if (-nM <= position && position <= gap)
            record(threadId, foundReadsNum, anotherRead, a.s, c - 1, position, N(a, c), gap);

        // The mate across a short contig, in the gap before contig c - 1.
        if (ci >= 2) {
            const std::int64_t l1 = L(a, c - 1), g2 = G(a, c - 1);
            if (l1 < twice && g2 > twice && len > twice && off + nR + gap + l1 - ins < 0 &&
                ins - nR - nM - off - gap - l1 < g2)
                record(threadId, foundReadsNum, anotherRead, a.s, c - 2, g2 + l1 + gap + off + nR - ins,
                       N(a, c - 1), g2);
        }

        // The anchor read itself when it reaches into a gap.
        if (off > 0 && nR + off > len && ci < sum - 1) {
            record(threadId, foundReadsNum, reverseRead, a.s, c, off - len, N(a, c + 1), G(a, c + 1));
        } else if (off < 0) {
            record(threadId, foundReadsNum, reverseRead, a.s, c - 1, gap + off, N(a, c), gap);
        }
        return;
    }
}

void FindReads(int threadId) {
    std::uint32_t found = 0;
    const bool paired = !readsB.empty();
    const std::int64_t k = Kmer;
    std::string rcA, rcB;
    std::int64_t j = 0;
    const int step = threadNum < 1 ? 1 : threadNum;
    for (int i = threadId; i < bufferNum; i += step) {
        const size_t e = static_cast<size_t>(i);
        if (i + step < bufferNum) prefetch_read(readsA[static_cast<size_t>(i + step)]);
        if (!paired) {
            const std::string& read = readsA[e];
            if (contains_upper_n(read) || len_of(read) < k) continue;
            checkSingleRead(j, read, found, threadId);
            if (j == len_of(read) - k + 1) {
                ReverseComplementSeq(rcA, read);
                checkSingleRead(j, rcA, found, threadId);
            }
            continue;
        }
        std::string& A = readsA[e];
        std::string& B = readsB[e];
        if (contains_upper_n(A) || contains_upper_n(B)) continue;
        if (insertLength > 1000) LongReverseComplement(A, B);
        if (len_of(A) < k || len_of(B) < k) continue;
        ReverseComplementSeq(rcB, B);
        checkForwardRead(j, A, rcB, found, threadId);
        if (j != len_of(A) - k + 1) continue;
        checkReverseRead(j, rcB, A, found, threadId);
        if (j != len_of(rcB) - k + 1) continue;
        ReverseComplementSeq(rcA, A);
        checkReverseRead(j, rcA, B, found, threadId);
        if (j != len_of(rcA) - k + 1) continue;
        checkForwardRead(j, B, rcA, found, threadId);
    }
    foundReadNum[static_cast<size_t>(threadId)] = found;
}

}  // namespace darv
