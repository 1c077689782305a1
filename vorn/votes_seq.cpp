// Gap sequence of a read path, the two-flank vote, the voters of one position
// and the path helpers.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "Common.h"
#include "votes.h"

namespace vorn {

namespace {

// Base counts of one position over every placed read that covers it.
struct Tally {
    // counts is indexed by code_of of each covered base. Only codes 0 to 3 can win, because best
    // starts at 0 and is searched over 1..3. A base coded 4 still adds to covering and lowers the
    // ratio, but it is never voted.
    int counts[5] = {0, 0, 0, 0, 0};
    int covering = 0;
    int best = 0;  // code of the winning base; ties go to the earlier base
    int top() const { return counts[best]; }
    char vote() const { return top() > 0 ? base[best] : 'N'; }
    // This is the share of the covering reads that carry the winner. It is 0 without coverage,
    // which keep_weak treats as weak support.
    double ratio() const { return covering > 0 ? static_cast<double>(top()) / covering : 0.0; }
};

Tally tally(int posit, const ReadPosMap& read) {
    Tally t;
    for (const auto& kv : read) {
        const std::string& s = *kv.first;
        const int p = kv.second;
        // A read placed at p covers posit when posit lies in [p, p + length). For example, p = 3
        // with length 5 covers 3..7, and posit 5 reads its letter 2.
        if (p <= posit && posit < p + slen(s)) {
            ++t.counts[code_of(s[static_cast<size_t>(posit - p)])];
            ++t.covering;
        }
    }
    for (int b = 1; b < 4; ++b)
        if (t.counts[b] > t.counts[t.best]) t.best = b;
    return t;
}

// The old base survives a weakly supported vote for another base.
char keep_weak(char voted, char old, const Tally& t) { return (t.ratio() < 0.7 && voted != old) ? old : voted; }

}  // namespace

std::string get_gap_seq(OverlapMatrix matrix, BlockReads& reads, std::vector<int>& order, int posit, int* end,
                        int threadId) {
    std::ostream& log = logOf(threadId);
    log << "Get the sequence of order, order size " << order.size() << "\n";
    // A two-read path with both flanks cut leaves nothing between the flanks.
    if (posit == 2 && order.size() == 2) return std::string();
    const int n = static_cast<int>(reads.size());
    if (order.empty() || n == 0) return std::string();

    const int first = order[0];
    std::string seq = reads[static_cast<size_t>(first)].seq;
    size_t used = 1;
    log << "show order list: \n";
    // When the first path read already holds the right flank and overlaps read n-1, it alone forms
    // the sequence and the other path reads are ignored.
    if (!(end != nullptr && end[first] > 0 && matrix[first][n - 1] != 0)) {
        for (size_t i = 1; i < order.size(); ++i) {
            const std::string& prev = reads[static_cast<size_t>(order[i - 1])].seq;
            const std::string& next = reads[static_cast<size_t>(order[i])].seq;
            const int cell = matrix[order[i - 1]][order[i]];
            log << prev << "\t" << prev.size() << "\t" << cell << "\t" << next.size() << "\t" << next << "\n";
            // Each next read adds only its bases past the overlap cell: a 100-base read with cell
            // 60 adds 40.
            seq += drop_head(next, cell);
        }
        used = order.size();
    }
    for (size_t i = 0; i < used; ++i) log << order[i] << "\t";
    log << "\n" << used << " order element used to creat get the gap sequence\n";

    const int left = (posit == 0 || posit == 2) ? slen(reads[0].seq) : 0;
    const int right = (posit == 1 || posit == 2) ? slen(reads[static_cast<size_t>(n - 1)].seq) : 0;
    // Example: a seq of 150 with both flanks 100 long gives k = 50.
    if (posit == 2 && left + right > slen(seq)) {
        const int k = left + right - slen(seq);
        log << "Two edge connected with each other: -" << k << "\n";
        return n_run(k);
    }
    const std::string result = mid(seq, left, slen(seq) - left - right);
    log << "Raw seq: " << result << "\t" << result.size() << "\n";
    return result;
}

void Get_snp(std::string& seq, std::vector<int>& order, OverlapMatrix matrix, BlockReads& reads, int* start, int* end,
             int threadId) {
    (void)start;
    (void)end;
    std::ostream& log = logOf(threadId);
    std::ostream& out = snpOf(threadId);
    const int n = static_cast<int>(reads.size());
    ReadPosMap read;
    int assigned = 0;
    log << "get the position for each read\n";
    int o = 0;
    // o is the start of path read i on a coordinate with order[0] at 0. It grows by the previous
    // read's length minus their overlap.
    for (size_t i = 0; i < order.size(); ++i) {
        const int cur = order[i];
        if (i > 0) {
            const int cell = matrix[order[i - 1]][cur];
            if (cell == 0) {
                log << "Error in order vector!\t" << i << "\n";
                die(255, threadId);
            }
            o += slen(reads[static_cast<size_t>(order[i - 1])].seq) - cell;
        }
        read[&reads[static_cast<size_t>(cur)].seq] = o;
        ++assigned;
        const int curLen = slen(reads[static_cast<size_t>(cur)].seq);
        for (int j = 0; j < n; ++j) {
            if (matrix[cur][j] == 0) continue;
            // Each read overlapping cur is placed so that its first cell bases lie on cur's last
            // cell bases: o = 0, curLen 100 and cell 70 place it at 30. A read reached again moves
            // to its latest place, and assigned counts every placement.
            read[&reads[static_cast<size_t>(j)].seq] = o + curLen - matrix[cur][j];
            ++assigned;
        }
    }

    const int leftLen = n > 0 ? slen(reads[0].seq) : 0;
    const int rightLen = n > 0 ? slen(reads[static_cast<size_t>(n - 1)].seq) : 0;
    // The offsets start at read 0, so the left flank is put back to line them up with seq.
    if (n > 0) seq = reads[0].seq + seq + reads[static_cast<size_t>(n - 1)].seq;

    out << "value base for each position\n";
    int changed = 0;
    for (int p = 0; p < slen(seq); ++p) {
        char& b = seq[static_cast<size_t>(p)];
        const char v = value_base(b, p, read, threadId);
        // An N vote never overwrites a base, and changed counts only real replacements.
        if (v != b && v != 'N') {
            b = v;
            ++changed;
        }
    }
    read.clear();
    seq = mid(seq, leftLen, slen(seq) - leftLen - rightLen);
    log << "Get snp finished!\n";
    write_vote_summary(out, assigned, changed);
}

char value_base(char seq_base, int posit, const ReadPosMap& read, int threadId) {
    const Tally t = tally(posit, read);
    const char voted = t.vote();
    write_vote_line(snpOf(threadId), posit, t.counts, voted, seq_base);
    if (t.covering == 0) return seq_base;
    return keep_weak(voted, seq_base, t);
}

char Enlong_value_base2(char seq_base, int posit, const ReadPosMap& read, int threadId) {
    const Tally t = tally(posit, read);
    // With one covering read, top is 1, so the vote is N, and its ratio of 1.0 lets N stand. Two
    // covering reads that disagree also give N, but their ratio of 0.5 keeps the old base.
    const char voted = t.top() < 2 ? 'N' : t.vote();
    write_vote_line(snpOf(threadId), posit, t.counts, voted, seq_base);
    return keep_weak(voted, seq_base, t);
}

char Enlong_value_base(char seq_base, int posit, const ReadPosMap& read, int threadId) {
    const Tally t = tally(posit, read);
    char voted = t.top() < 2 ? 'N' : t.vote();
    if (voted != seq_base) {
        const int oldCount = t.counts[code_of(seq_base)];
        // An old base counted as often as the winner wins the tie, even when each is seen only
        // once.
        if (oldCount == t.top())
            voted = seq_base;
        else if (oldCount == 1 && t.top() == 2)
            voted = 'N';
    }
    write_vote_line(snpOf(threadId), posit, t.counts, voted, seq_base);
    return keep_weak(voted, seq_base, t);
}

char Enlong_value_base_restrict(char seq_base, int posit, const ReadPosMap& read, int threadId) {
    const Tally t = tally(posit, read);
    char voted = t.vote();
    const int entries = static_cast<int>(read.size());
    const int m = t.top();
    const int c = t.covering;
    bool undecided;
    // entries counts every placed read, not only the covering ones. With five or more, the winner
    // needs at least 3 reads and at least int(0.9 * covering): covering 7 gives 6, so 6 of 7
    // decides. With three, the covering reads must all agree; with four, the tally's vote always
    // stands.
    if (entries >= 5)
        undecided = m < 3 || m < static_cast<int>(0.9 * c);
    else if (entries == 4)
        undecided = false;
    else if (entries == 3)
        undecided = m != c;
    else if (entries == 2)
        undecided = m == c;
    else
        undecided = true;
    if (undecided) voted = 'N';
    write_vote_line(snpOf(threadId), posit, t.counts, voted, seq_base, true);
    return voted;
}

std::vector<int> reverse_vector(const std::vector<int>& tmp) { return std::vector<int>(tmp.rbegin(), tmp.rend()); }

void clearn_order(std::vector<int>& starts) {
    const size_t n = starts.size();
    std::vector<bool> marked(n, false);
    size_t i = 0;
    // For each entry, the next equal entry j is found. Entries i..j-1 are marked and the scan
    // jumps to j, so the later occurrence stays and may start another loop.
    while (i < n) {
        size_t j = i + 1;
        while (j < n && starts[j] != starts[i]) ++j;
        if (j < n) {
            for (size_t k = i; k < j; ++k) marked[k] = true;
            i = j;
        } else {
            ++i;
        }
    }
    std::vector<int> kept;
    kept.reserve(n);
    for (size_t k = 0; k < n; ++k)
        if (!marked[k]) kept.push_back(starts[k]);
    starts.swap(kept);
}

std::vector<int> connect(std::vector<int>& starts, std::vector<int>& ends, OverlapMatrix matrix) {
    (void)matrix;
    std::vector<int> joined = starts;
    joined.insert(joined.end(), ends.begin(), ends.end());
    clearn_order(joined);
    // The joined list shrinks whenever any read repeats in it, whether within one part or across
    // both.
    if (joined.size() < starts.size() + ends.size()) {
        ends.clear();
        return joined;
    }
    return starts;
}

int min(int num1, int num2, int num3) {
    int largest = num1 + num2 + num3;
    if (num1 > largest) largest = num1;
    if (num2 > largest) largest = num2;
    if (num3 > largest) largest = num3;
    return largest;
}

}  // namespace vorn
