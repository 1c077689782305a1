/*
 * Builds the contig k-mer index from the scaffold model. number_contigs gives each contig of the
 * first n scaffolds a running number and a ContigRef in set.contigs. add_kmers rolls a 2-bit code
 * along a range of one contig and adds each k-mer under that number. FetchKmers1 indexes whole
 * contigs, while FetchKmers indexes only the ends that face short gaps. SlimHash runs on the
 * filled set and clears the unique mark of k-mers deep inside long contigs. Callers walk scaffolds
 * and contigs in the same order as number_contigs and advance their id for every contig, indexed
 * or not, so the numbers stay in step.
 */
#include "Read2Scaf.h"

#include <algorithm>
#include <iostream>

#include "Sequence.h"
#include "darv.h"
#include "libinfo.h"

namespace darv {

namespace {

// Numbers the contigs of the first n scaffolds after those the set already
// knows, in scaffold and contig order, and enters them in the set's contig
// table. An assembly whose contigs or contig lengths would not fit a slot
// ends the program with status 1 before anything is indexed.
std::uint32_t number_contigs(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo, size_t n) {
    // The numbering continues after contigs already in the set, so a second call appends rather
    // than renumbers.
    const std::uint64_t first = set.contigs.size();
    std::uint64_t total = first;
    std::uint64_t longest = 0;
    size_t longS = 0, longC = 0;
    for (size_t s = 0; s < n; ++s) {
        const std::vector<ContigInfo>& contigs = scaffoldInfo[s].contigsInfo;
        total += contigs.size();
        for (size_t c = 0; c < contigs.size(); ++c) {
            // The strict comparison keeps the first of several equally long contigs as the one
            // named in the refusal.
            if (contigs[c].contigSeq.size() <= longest) continue;
            longest = contigs[c].contigSeq.size();
            longS = s;
            longC = c;
        }
    }
    const std::string why = index_limit_message(total, longest);
    if (!why.empty()) {
        std::cerr << why;
        // The longest contig is named only when its length, not the contig count, broke the limit.
        if (longest > kMaxIndexContigLen)
            std::cerr << "(the longest is contig " << longC << " of scaffold " << scaffoldInfo[longS].scaffoldId
                      << ")\n";
        die(1);
    }
    set.contigs.reserve(static_cast<size_t>(total));
    for (size_t s = 0; s < n; ++s)
        for (size_t c = 0; c < scaffoldInfo[s].contigsInfo.size(); ++c)
            set.contigs.push_back(ContigRef{static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(c)});
    return static_cast<std::uint32_t>(first);
}

// Adds the k-mers of `seq` starting in [from, to] (clamped to the contig),
// under the contig number `id`. Rolls the code along the contig; a window
// holding a non-ACGT byte is skipped rather than given the code of some
// other k-mer.
void add_kmers(HashSet& set, const std::string& seq, std::uint32_t id, std::int64_t from, std::int64_t to) {
    const std::int64_t len = static_cast<std::int64_t>(seq.size());
    // A contig shorter than Kmer, or a Kmer below 1, gives no k-mer at all.
    if (Kmer < 1 || len < Kmer) return;
    if (from < 0) from = 0;
    // The last possible start is len - Kmer. For example, with len 10, Kmer 4 and the range [0,
    // 10], `to` becomes 6; p runs 0..9, and windows start at 0..6, the first emitted at p = 3.
    if (to > len - Kmer) to = len - Kmer;
    if (from > to) return;
    const std::uint64_t mask = kmer_mask(Kmer);
    std::uint64_t word = 0;
    std::int64_t valid = 0;  // consecutive ACGT bases ending at p
    for (std::int64_t p = from; p < to + Kmer; ++p) {
        const int code = code_of(seq[static_cast<size_t>(p)]);
        // A non-ACGT base restarts the count, so no window containing it reaches Kmer valid bases.
        if (code > 3) {
            valid = 0;
            word = 0;
            continue;
        }
        // The mask keeps only the low 2 * Kmer bits, dropping the base that left the window.
        word = ((word << 2) | static_cast<std::uint64_t>(code)) & mask;
        if (++valid < Kmer) continue;
        add_hashset(set, make_entity(word, id, static_cast<std::uint32_t>(p - Kmer + 1), true));
    }
}

}  // namespace

void FetchKmers1(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum) {
    const size_t n = std::min(static_cast<size_t>(scaffoldSum), scaffoldInfo.size());
    std::uint32_t id = number_contigs(set, scaffoldInfo, n);
    for (size_t s = 0; s < n; ++s) {
        const std::vector<ContigInfo>& contigs = scaffoldInfo[s].contigsInfo;
        // id advances even for contigs skipped as shorter than CONTIGLEN, keeping it equal to the
        // number given by number_contigs.
        for (size_t c = 0; c < contigs.size(); ++c, ++id) {
            const std::string& seq = contigs[c].contigSeq;
            const std::int64_t len = static_cast<std::int64_t>(seq.size());
            if (len < CONTIGLEN) continue;
            add_kmers(set, seq, id, 0, len);
        }
    }
}

void SlimHash(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo) {
    std::cerr << "max insert size is: " << MAXINSERT << "\n";
    std::uint64_t unique = 0, cleared = 0;
    const std::int64_t ins = MAXINSERT;
    for (std::uint64_t i = 0; i < set.size; ++i) {
        // Every slot of the table is visited; empty slots and k-mers already non-unique are passed
        // over.
        if (is_entity_null(set.nul_flag.get(), i)) continue;
        Entity& e = set.array[i];
        if (!is_unique(e)) continue;
        ++unique;
        ContigRef ref;
        // A k-mer whose contig cannot be resolved, or lies outside the model, keeps its mark.
        if (!contig_of(set, e, ref) || ref.scaffoldNum >= scaffoldInfo.size() ||
            ref.contigNum >= scaffoldInfo[ref.scaffoldNum].contigsInfo.size())
            continue;
        const std::int64_t len =
            static_cast<std::int64_t>(scaffoldInfo[ref.scaffoldNum].contigsInfo[ref.contigNum].contigSeq.size());
        const std::int64_t start = start_pos(e);
        // With MAXINSERT 500, a 2000-base contig and start 600, all three tests hold and the mark
        // is cleared; at start 100 with Kmer 31, 131 < 500 keeps it unique.
        if (len >= 2 * ins && Kmer + start >= ins && len - start >= ins) {
            clear_unique(e);
            ++cleared;
        }
    }
    std::cerr << "unique kmer num: " << unique << "\tleft unique number: " << unique - cleared << "\n";
}

void FetchKmers(HashSet& set, const std::vector<ScaffoldInfo>& scaffoldInfo, std::uint32_t scaffoldSum) {
    // w is the length of the end window indexed beside a short gap.
    const std::int64_t w = static_cast<std::int64_t>(BIGGAPLEN) - 70;
    const std::int64_t big = BIGGAPLEN;
    const size_t n = std::min(static_cast<size_t>(scaffoldSum), scaffoldInfo.size());
    std::uint32_t id = number_contigs(set, scaffoldInfo, n);
    for (size_t s = 0; s < n; ++s) {
        const std::vector<ContigInfo>& contigs = scaffoldInfo[s].contigsInfo;
        const size_t last = contigs.empty() ? 0 : contigs.size() - 1;
        for (size_t c = 0; c < contigs.size(); ++c, ++id) {
            const std::string& seq = contigs[c].contigSeq;
            const std::int64_t len = static_cast<std::int64_t>(seq.size());
            // The gap before contig c is its own frontGapSize; the gap after it is the
            // frontGapSize of contig c + 1.
            const bool shortBefore = c > 0 && static_cast<std::int64_t>(contigs[c].frontGapSize) < big;
            const bool shortAfter = c < last && static_cast<std::int64_t>(contigs[c + 1].frontGapSize) < big;
            // An inner contig with short gaps on both sides gets only its two ends. For example,
            // with w 430 and length 1000, starts 0..429 and 569..(1000 - Kmer).
            if (c > 0 && c < last && shortBefore && shortAfter && len > 2 * w) {
                add_kmers(set, seq, id, 0, w - 1);
                add_kmers(set, seq, id, len - w - 1, len);
            } else if (c == 0 && c < last && shortAfter && len > w) {
                add_kmers(set, seq, id, len - w - 1, len);
            } else if (c == last && c > 0 && shortBefore && len > w) {
                // The last contig's left window stops at start w - Kmer, not w - 1 as for the
                // other left windows.
                add_kmers(set, seq, id, 0, w - Kmer);
            } else {
                // A scaffold with a single contig has c equal to last and 0, so it always lands
                // here and is indexed whole.
                add_kmers(set, seq, id, 0, len);
            }
        }
    }
}

}  // namespace darv
