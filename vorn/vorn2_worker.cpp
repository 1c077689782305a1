// The gap worker: takes scaffolds one at a time, fills their gaps in order and
// writes the filled scaffold to its own sequence file.
#include <ctime>
#include <iostream>
#include <mutex>
#include <new>

#include "Align.h"
#include "Common.h"
#include "fillgap.h"
#include "memory.h"
#include "vorn2.h"

namespace vorn {

std::string ToLow(const std::string& seq) {
    std::string out(seq.size(), 'N');
    for (size_t i = 0; i < seq.size(); ++i) out[i] = sbase[code_of(seq[i])];
    return out;
}

void ToUp(std::string& seq) {
    for (char& c : seq) {
        int b = code_of(c);
        c = b < 4 ? base[b] : 'A';
    }
}

int ScreenReads(const std::string& Gapread) {
    for (char c : Gapread)
        if (code_of(c) >= 4) return 0;
    return 1;
}

int n_num(const std::string& seq) {
    int n = 0;
    for (char c : seq)
        if (c == 'N') ++n;
    return n;
}

void set_tmp_read(std::string& tmp1, std::string& tmp2, const std::string& contig1, const std::string& contig2,
                  int tmplen) {
    tmp1 = tail(contig1, tmplen);
    tmp2 = head(contig2, tmplen);
    if (tmp1.size() > tmp2.size())
        tmp1 = tail(tmp1, slen(tmp2));
    else if (tmp2.size() > tmp1.size())
        tmp2 = head(tmp2, slen(tmp1));
    ToUp(tmp1);
    ToUp(tmp2);
}

std::string get_scaffold_seq(std::map<int, std::string>& gap_id_seq, Scaf& scaffold) {
    std::string text = scaffold.contigs.empty() ? std::string() : scaffold.contigs[0];
    for (Len_t i = 0; i < scaffold.gapSum; ++i) {
        text += ToLow(gap_id_seq[static_cast<int>(i)]);
        text += scaffold.contigs[i + 1];
    }
    return text;
}

namespace {

// A read-less gap of a single N: join the two contigs when their edges overlap,
// or empty a short contig that lies inside the other's edge.
void join_one_n_gap(Scaf& scaf, Len_t i, std::string& fill, int threadId) {
    std::ostream& log = logOf(threadId);
    std::string& contig1 = scaf.contigs[i];
    std::string& contig2 = scaf.contigs[i + 1];
    int over1 = 0, over2 = 0, containing = 0;
    const int tmplen = 200;
    std::string tmp_read1, tmp_read2;
    set_tmp_read(tmp_read1, tmp_read2, contig1, contig2, tmplen);
    log << "One N gap check, " << tmp_read1.size() << "\t" << tmp_read2.size() << "\n";
    bool have_over = overlap_ctg_edge(tmp_read1, tmp_read2, over1, over2, containing);
    const size_t k = static_cast<size_t>(threadId);
    if (containing == 1) {
        if (slen(tmp_read1) == tmplen) {
            // The edges are cut too short to tell containment from overlap: align
            // again over the stretch the first alignment found.
            set_tmp_read(tmp_read1, tmp_read2, contig1, contig2, over2);
            containing = 0;
            have_over = overlap_ctg_edge(tmp_read1, tmp_read2, over1, over2, containing);
        } else {
            if (contig1.size() < contig2.size()) {
                log << "Before edge is included in after edge!\n";
                contig1.clear();
            } else {
                log << "After edge is included in before edge!\n";
                contig2.clear();
            }
            fill.clear();
            ++fill_num[k];
            ++full_fill_num[k];
            ++fill_len[k];
            return;
        }
    }
    if (have_over) {
        log << "MinusOneNGap1 with check read number: " << 0 << "\n";
        contig1 = drop_tail(contig1, over1);
        fill.clear();
        ++fill_num[k];
        ++full_fill_num[k];
        ++fill_len[k];
    }
}

// Handles gap i of the scaffold and stores its fill in gap_id_seq.
void handle_gap(int scaf_id, Scaf& scaf, Len_t i, std::map<int, std::string>& gap_id_seq, int threadId) {
    const size_t k = static_cast<size_t>(threadId);
    std::ostream& log = logOf(threadId);
    Gap& gap = scaf.gaps[i];
    const int gap_id = gap.id;
    {
        std::lock_guard<std::recursive_mutex> lock(myMutex);
        const bool selecting = GapId != -1 || StartId != -1;
        // A gap that -n or -s leaves out keeps the N run the contig file
        // gives it: without it its two contigs would be joined as if they
        // touched.
        if ((GapId != -1 && gap_id != GapId) || (StartId != -1 && gap_id < StartId) || (selecting && gap_id == -1)) {
            gap_id_seq[static_cast<int>(i)] = n_run(scaf.front_gap_lens[i + 1]);
            return;
        }
    }
    if (gap_id == -1) {
        ++no_read_gap[k];
        std::string fill = n_run(scaf.front_gap_lens[i + 1]);
        log << "no read of the gap, before contig size: " << scaf.contigs[i].size()
            << "\tafter contig size: " << scaf.contigs[i + 1].size() << "\n";
        if (fill == "N") join_one_n_gap(scaf, i, fill, threadId);
        gap_id_seq[static_cast<int>(i)] = fill;
        return;
    }

    memory_use("gap", gap_id);
    const Len_t gap_length = static_cast<Len_t>(gap.gap_length);
    const int bcontig_id = gap.before_contig_id;
    const std::string n_seq = n_run(gap_length);
    ++total_gap_num[k];
    total_gap_length[k] += gap_length;
    log << "fill gap" << gap_id << "\tlength is: " << gap_length << "\n";
    snpOf(threadId) << "gap" << gap_id << "\tlength is: " << gap_length << "\n";

    std::string& contig1 = scaf.contigs[static_cast<size_t>(bcontig_id)];
    std::string& contig2 = scaf.contigs[static_cast<size_t>(bcontig_id) + 1];
    int Realgaplen = 1;
    const time_t t0 = time(nullptr);
    std::string gap_seq;
    if (gap_length >= 1500) {
        gap_seq = BigGapAssemble(gap, contig1, contig2, threadId);
        if (gap_seq.empty()) gap_seq = n_seq;
    } else if (gap_length <= static_cast<Len_t>(ReadLen)) {
        gap_seq = SmallGapAssemble(gap, contig1, contig2, Realgaplen, threadId);
    } else {
        gap_seq = MiddleGapAssemble(gap, contig1, contig2, Realgaplen, threadId);
    }
    log << "gap" << gap_id << " seq: " << gap_seq << "\t" << gap_seq.size() << "\ttime: " << time(nullptr) - t0
        << "\n";
    {
        std::lock_guard<std::recursive_mutex> lock(myMutex);
        if (Realgaplen >= 0) Realgaplen = slen(gap_seq);
        std::cout << ">gap" << gap_id << "\t" << Realgaplen << "\t" << gap_length << "\tscaffold" << scaf_id << "\t"
                  << i << "\t" << contig1.size() << "\t" << contig2.size() << "\n"
                  << gap_seq << "\n";
    }
    const int n_number = n_num(gap_seq);
    if (n_number != slen(gap_seq)) {
        ++fill_num[k];
        fill_len[k] += slen(gap_seq) - n_number;
        if (n_number == 0) ++full_fill_num[k];
    }
    if (gap_seq.empty()) {
        ++fill_num[k];
        ++full_fill_num[k];
    }
    gap_id_seq[static_cast<int>(i)] = gap_seq;
    {
        // The single selected gap is done: every gap after it, in this
        // scaffold and the others, is left out.
        std::lock_guard<std::recursive_mutex> lock(myMutex);
        if (GapId != -1) GapId = -2;
    }
}

}  // namespace

namespace {

void fill_gaps(int threadId) {
    const size_t k = static_cast<size_t>(threadId);
    std::ostream& log = logOf(threadId);
    log << "Start to fill the gaps by thread " << threadId << "\n";
    myMutex.lock();
    for (;;) {
        while (scafidItr != scafid.end() && scafidItr->first == 0) ++scafidItr;
        if (scafidItr == scafid.end()) break;
        const int scaf_id = scafidItr->first;
        Scaf& scaf = scaffolds[static_cast<size_t>(scafidItr->second)];
        ++scafidItr;
        myMutex.unlock();
        memory_use("scaffold", scaf_id);

        log << "Treat with scaffold " << scaf_id << " and " << scaf.gapSum << " gaps in the scaffold" << "\n";
        if (scaf.gapSum == 0) {
            fout[k] << ">Scaffold" << scaf_id << "\t" << scaf.contigs[0].size() << "\n" << scaf.contigs[0] << "\n";
            log << "Scaffold " << scaf_id << " finished!\n";
            myMutex.lock();
            continue;
        }
        std::map<int, std::string> gap_id_seq;
        for (Len_t i = 0; i < scaf.gapSum; ++i) handle_gap(scaf_id, scaf, i, gap_id_seq, threadId);
        memory_use("scaffold", scaf_id);
        fout[k] << ">scaffold" << scaf_id << "\n" << get_scaffold_seq(gap_id_seq, scaf) << "\n";
        log << "Scaffold " << scaf_id << " finished!\n";

        // Every scaffold is written, also after the single selected gap is
        // done, so that each thread count gives the same scaffolds.
        myMutex.lock();
    }
    myMutex.unlock();
    log << "Thread " << threadId + 1 << " exits.\n";
}

}  // namespace

void* fill_gap_by_type(void* threadId_p) {
    const int threadId = *static_cast<int*>(threadId_p);
    // Nothing may be thrown out of a thread: memory running out anywhere in
    // the fill ends the run, naming the gap.
    try {
        fill_gaps(threadId);
    } catch (const std::bad_alloc&) {
        out_of_memory("the fill", threadId);
    }
    return nullptr;
}

}  // namespace vorn
