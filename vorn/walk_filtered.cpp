// Filtered read walks: from a flank towards the other one, taking at each step
// the read that the chooser trusts, going back one read when the chooser
// refuses, and trying another predecessor when a read has no successor. Every
// abandoned edge is set to 0 in the block's matrix so that it is not taken again.
#include <ostream>

#include "Common.h"
#include "walk_filters.h"
#include "walks.h"

namespace vorn {

namespace {

// Reads that follow r by at least Min_overlap, ascending.
std::vector<int> followers(OverlapMatrix matrix, int num, int r) {
    std::vector<int> v;
    // Row r holds the overlaps where r comes before the other read. An edge zeroed by a walk falls
    // below Min_overlap here and is no longer listed.
    for (int i = 0; i < num; ++i)
        if (matrix[r][i] >= Min_overlap) v.push_back(i);
    return v;
}

// Reads that precede r by at least Min_overlap, ascending.
std::vector<int> predecessors(OverlapMatrix matrix, int num, int r) {
    std::vector<int> v;
    // Column r holds the overlaps where the other read comes before r, so the backward walks read
    // the matrix transposed.
    for (int i = 0; i < num; ++i)
        if (matrix[i][r] >= Min_overlap) v.push_back(i);
    return v;
}

// Works on a copy and removes only the first x, through drop. If x is absent, the list comes back
// unchanged.
std::vector<int> without(std::vector<int> v, int x) {
    drop(x, v);
    return v;
}

// Number of path reads after which a walk stops taking the largest-step
// choices: how many reads it takes at least to cross the gap. A read length
// equal to the least overlap would divide by zero: that step counts as one base.
int stop_jump(int gapsize) {
    // With ReadLen 100 and Min_overlap 40, each read adds 60 bases, so a 300-base gap gives 5. The
    // cast truncates, so a 330-base gap also gives 5.
    const int step = ReadLen - Min_overlap;
    return static_cast<int>(static_cast<double>(gapsize) / (step != 0 ? step : 1));
}

void log_bound(std::ostream& log) { log << "walk stopped: step bound reached\n"; }

int size_of(const std::vector<int>& v) { return static_cast<int>(v.size()); }

}  // namespace

// Linear scan of the path. The walks call it before appending, so that no read enters a path
// twice.
bool Vecfind(const std::vector<int>& starts, int start) {
    for (int s : starts)
        if (s == start) return true;
    return false;
}

// Extends starts from pos towards read n-1, the far flank, one follower at a time. Returns true
// when it stops for lack of a usable read or at the step bound. Returns false when it meets the
// last read, when it revisits a read (setting cycled), when a lone candidate is refused, or when
// the chooser still asks to go back. ER marks a first read with no follower at all. Every edge
// abandoned by a node change or a backtrack is zeroed in the matrix in place.
bool forward(BlockReads& reads, std::vector<int>& starts, OverlapMatrix& matrix, uint16_t num, int pos, int /*type*/,
             bool& cycled, bool& ER, int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = num;
    const int gapsize = gap_size_of(reads);
    const int stopjum = stop_jump(gapsize);
    // jum starts at 1 and drops to 0 once the path is long enough; a chooser value of 2 is turned
    // back to 1. LateAcceptSize is the candidate count of the step before, and OneAccept marks
    // that the step before took a lone candidate.
    int count = 0, start = pos, jum = 1, LateAcceptSize = 0;
    bool changenode = false, noreadbreak = false, OneAccept = false, clean = false;
    cycled = false;
    ER = false;
    // The per-thread short-overlap flag is cleared, so that a value left by an earlier walk on
    // this thread cannot hold back the backtracking loop below.
    SHORTOVERLAP[static_cast<size_t>(threadId)] = false;
    std::vector<int> accept;
    log << "start forward assembly...\n";
    // steps counts every pass, including backtracking passes and node changes that do not raise
    // count. So the bound alone stops walks that keep changing nodes.
    long long steps = 0;
    const long long bound = step_bound(n);

    while (count < n) {
        if (++steps > bound) {
            log_bound(log);
            noreadbreak = true;
            break;
        }
        if (Vecfind(starts, start)) {
            log << "start repeat in the nodes!\t" << start << "\n";
            cycled = true;
            break;
        }
        // With exactly one read in the path, start is becoming the second read. Its position is
        // set to minus its overlap with the first read, unless it is the far flank.
        if (starts.size() == 1 && start != n - 1)
            reads[static_cast<size_t>(start)].pos = -static_cast<int>(matrix[starts[0]][start]);
        starts.push_back(start);
        // Reaching the far flank ends the walk with it in the path and noreadbreak still false.
        if (start == n - 1) break;
        if (size_of(starts) >= stopjum && jum == 1) jum = 0;

        accept = followers(matrix, n, start);
        // When the far flank is already a candidate, it is taken only if strictly more than 90% of
        // the candidates overlap it: of 10 candidates all 10 must, and of 20 at least 19.
        if (Find(n - 1, accept)) {
            log << "Meet last read!" << "\n";
            int lastsupport = 0;
            for (int c : accept)
                if (matrix[c][n - 1] != 0) ++lastsupport;
            if (lastsupport > 0.9 * static_cast<double>(accept.size())) {
                log << "Accept the last!\t" << lastsupport << "\t" << accept.size() << "\n";
                starts.push_back(n - 1);
                break;
            }
        }
        // ER is only noted; the walk goes on to the empty-list case below.
        if (accept.empty() && starts.size() == 1) {
            log << "Before ERgap!\n";
            ER = true;
        }
        // Cleaning comes after the flank test, so a far flank that the isolation clean would drop
        // can still be accepted above.
        clean_accept(accept, matrix, threadId);
        if (accept.size() >= 5 && gapsize > ReadLen) PosCleanAccept(start, accept, reads, matrix, threadId);

        if (accept.size() == 1) {  // a lone candidate, not counted; two in a row end the walk
            const int c = accept[0];
            // LateAcceptSize 1 keeps the next step from changing nodes if that step finds no
            // follower.
            LateAcceptSize = 1;
            // The lone candidate passes only if its recorded position is near where its overlap
            // places it. A refusal ends the walk with start -1 and noreadbreak false.
            if (OneAccept || !ForwardPosCheck(start, c, reads, matrix)) {
                start = -1;
                break;
            }
            OneAccept = true;
            start = c;
            continue;
        }

        // A dead end is replaced only when the step before offered two or more candidates, and,
        // once jum is 0, only while the path holds two reads. The read before the dead end is
        // asked for another follower. If that read has followers, the dead end leaves the path,
        // its edge is zeroed, and the new read is appended on the next pass.
        if (accept.empty()) {  // change other node
            // The last read but one exists only on a path of two reads or more.
            if (LateAcceptSize >= 2 && (jum != 0 || starts.size() == 2) && starts.size() >= 2) {
                log << "change other node!\n";
                // nowtest is the read before the dead end oldtest. Both come from the path, which
                // the condition above keeps at two reads or more.
                const int nowtest = starts[starts.size() - 2];
                const int oldtest = starts.back();
                accept = without(followers(matrix, n, nowtest), oldtest);
                // A single alternative is taken without the chooser or a position check.
                if (accept.size() == 1) {
                    start = accept[0];
                } else {
                    changenode = false;
                    start = get_last(nowtest, accept, reads, matrix, jum, changenode, clean, threadId);
                    log << "Get a new start " << start << "\n";
                    if (jum == 2) jum = 1;
                }
                // A new read whose only follower is the dead end itself would lead straight back,
                // so the walk stops instead.
                if (start != -1) {
                    std::vector<int> next = followers(matrix, n, start);
                    if (next.size() >= 10 && gapsize > ReadLen) PosCleanAccept(start, next, reads, matrix, threadId);
                    log << "new start accept size: " << next.size() << "\n";
                    if (!next.empty()) {
                        if (next.size() == 1 && next[0] == oldtest) {
                            log << "new start is meaningless, not change the node" << "\n";
                            noreadbreak = true;
                            break;
                        }
                        // Popping before continuing leaves nowtest last, and the new start is
                        // pushed at the top of the next pass. Zeroing the edge keeps followers()
                        // from offering oldtest from nowtest again.
                        starts.pop_back();
                        matrix[nowtest][oldtest] = 0;
                        accept.clear();
                        continue;
                    }
                }
            }
            // No alternative, a chooser result of -1, or an alternative without followers ends the
            // walk as a break.
            noreadbreak = true;
            break;
        }

        // two or more candidates
        const int nowstart = start;
        changenode = false;
        start = get_last(start, accept, reads, matrix, jum, changenode, clean, threadId);
        if (jum == 2) jum = 1;
        // A chooser that sets changenode leaves 0 or 1 candidates: the test on 2 never stops the loop.
        while (!SHORTOVERLAP[static_cast<size_t>(threadId)] && changenode && starts.size() >= 2 &&
               accept.size() != 2 && gapsize > ReadLen) {
            if (++steps > bound) {
                log_bound(log);
                changenode = false;
                noreadbreak = true;
                start = -1;
                break;
            }
            log << "cycle node!\n";
            // Each pass drops the path's last read, zeroes the edge from the new last read to
            // nowstart, then chooses again from that read's followers.
            changenode = false;
            starts.pop_back();
            start = starts.back();
            matrix[start][nowstart] = 0;
            accept = followers(matrix, n, start);
            // A lone follower is taken at once, without a position check, and the loop ends with
            // the list emptied.
            if (accept.size() == 1) {
                start = accept[0];
                changenode = false;
                accept.clear();
                break;
            }
            if (accept.empty()) {
                noreadbreak = true;
                start = -1;
                break;
            }
            clean_accept(accept, matrix, threadId);
            start = get_last(start, accept, reads, matrix, jum, changenode, clean, threadId);
            if (jum == 2) jum = 1;
            if (start == -1) break;
            if (changenode) noreadbreak = false;
        }
        // If the chooser still asks to go back, the loop has run out of path or has been held by
        // the flag or a short gap. The walk stops without a break.
        if (changenode) {
            noreadbreak = false;
            break;
        }
        // A refused choice among fewer than three candidates counts as a break. With three or
        // more, the walk stops below with noreadbreak unchanged.
        if (start == -1 && accept.size() < 3) {
            noreadbreak = true;
            break;
        }
        // This count gates the next step: a node change needs two or more, and a multi-candidate
        // step allows another lone candidate.
        LateAcceptSize = size_of(accept);
        accept.clear();
        if (LateAcceptSize > 1) OneAccept = false;
        if (start == -1) break;
        ++count;
    }

    accept.clear();
    // The far flank is appended after any stop, a cycle included, when the last path read overlaps
    // it by more than Min_overlap and the path is longer than stopjum reads.
    if (!starts.empty() && starts.back() != n - 1 && matrix[starts.back()][n - 1] > Min_overlap &&
        size_of(starts) > stopjum)
        starts.push_back(n - 1);
    log << "Forward from " << pos << " start vector get finished, with size " << starts.size() << "\n";
    return noreadbreak;
}

// Mirror of forward from pos back towards read 0, the near flank, following predecessors. ends is
// built in walk order, so read 0 comes last. A revisited read stops the walk without any flag.
// Unlike forward, a lone candidate after a step with four or more candidates first tries a node
// change. Lone candidates are counted here. Two candidates while only pos is in the path end the
// walk as a break.
bool reward(BlockReads& reads, std::vector<int>& ends, OverlapMatrix& matrix, uint16_t num, int pos, int /*type*/,
            bool& ER, int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = num;
    const int gapsize = gap_size_of(reads);
    const int stopjum = stop_jump(gapsize);
    int count = 0, end = pos, jum = 1, LateAcceptSize = 0;
    bool changenode = false, noreadbreak = false, OneAccept = false, clean = false;
    ER = false;
    SHORTOVERLAP[static_cast<size_t>(threadId)] = false;
    std::vector<int> accept;
    log << "start reward assembly...\t" << num << "\n";
    long long steps = 0;
    const long long bound = step_bound(n);

    // Candidates of a read, thinned by position when there are many.
    auto candidates = [&](int r) {
        std::vector<int> v = predecessors(matrix, n, r);
        if (v.size() >= 5 && gapsize > ReadLen) PosCleanAccept(v, r, reads, matrix, threadId);
        return v;
    };

    while (count < n) {
        if (++steps > bound) {
            log_bound(log);
            noreadbreak = true;
            break;
        }
        if (Vecfind(ends, end)) {
            log << "end repeat exists in the nodes!\t" << end << "\n";
            break;
        }
        ends.push_back(end);
        // Unlike forward, jum is updated before the flank test.
        if (size_of(ends) >= stopjum && jum == 1) jum = 0;
        if (end == 0) break;

        accept = predecessors(matrix, n, end);
        if (accept.empty() && ends.size() == 1) {
            log << "After ER!\n";
            ER = true;
        }
        clean_accept(accept, matrix, threadId);
        if (accept.size() >= 5 && gapsize > ReadLen) {
            PosCleanAccept(accept, end, reads, matrix, threadId);
            // A position filter that leaves nothing ends the walk without marking a break.
            if (accept.empty()) {
                log << "Position filter all!\n";
                break;
            }
        }

        if (accept.size() == 1) {
            const int c = accept[0];
            // A lone candidate after a step with four or more candidates first triggers a node
            // change, under the same jum rule as forward's empty case. A replacement needs three
            // or more alternatives after filtering. It is used only when it has two or more
            // predecessors of its own.
            if (LateAcceptSize >= 4 && (jum != 0 || ends.size() == 2) && ends.size() >= 2) {
                log << "change other node!\n";
                const int nowtest = ends[ends.size() - 2];
                const int oldtest = ends.back();
                std::vector<int> other = without(predecessors(matrix, n, nowtest), oldtest);
                if (other.size() >= 5 && gapsize > ReadLen) PosCleanAccept(other, nowtest, reads, matrix, threadId);
                if (other.size() < 3) {
                    // end -1 here makes the test below skip the position check for c.
                    end = -1;
                } else {
                    changenode = false;
                    log << "accept size: " << other.size() << " for id: " << nowtest << "\n";
                    end = get_first(nowtest, other, reads, matrix, jum, changenode, clean, threadId);
                    log << "Get a new end " << end << "\n";
                    if (jum == 2) jum = 1;
                }
                if (end != -1) {
                    const std::vector<int> next = candidates(end);
                    log << "new end accept size: " << next.size() << "\n";
                    if (next.size() >= 2) {
                        ends.pop_back();
                        log << "change the node!\n";
                        matrix[oldtest][nowtest] = 0;
                        accept.clear();
                        continue;
                    }
                    log << "change node is useless, not change!" << "\n";
                }
            }
            LateAcceptSize = 1;
            // c is taken and counted unless the step before was lone too or the position check
            // fails; otherwise the walk stops with end -1.
            if (!OneAccept && (end == -1 || RewardPosCheck(end, c, reads, matrix))) {
                OneAccept = true;
                end = c;
                ++count;
                accept.clear();
                continue;
            }
            end = -1;
            break;
        }

        if (accept.empty()) {  // change other node
            // Here a node change is allowed with jum 0 while the path holds up to four reads, more
            // than forward's two.
            if (LateAcceptSize >= 2 && (jum != 0 || ends.size() <= 4) && ends.size() >= 2) {
                const int nowtest = ends[ends.size() - 2];
                const int oldtest = ends.back();
                log << "change other node!\t" << oldtest << "\t" << nowtest << "\n";
                accept = without(predecessors(matrix, n, nowtest), oldtest);
                if (accept.size() >= 5 && gapsize > ReadLen) PosCleanAccept(accept, nowtest, reads, matrix, threadId);
                if (accept.size() == 1) {
                    end = accept[0];
                } else {
                    changenode = false;
                    log << "accept size: " << accept.size() << "\n";
                    end = get_first(nowtest, accept, reads, matrix, jum, changenode, clean, threadId);
                    if (jum == 2) jum = 1;
                }
                log << "Get a new end: " << end << "\n";
                if (end != -1) {
                    const std::vector<int> next = candidates(end);
                    log << "new end accept size: " << next.size() << "\n";
                    if (!next.empty()) {
                        if (next.size() == 1 && next[0] == oldtest) {
                            log << "new end is meaningless, not change the node" << "\n";
                            noreadbreak = true;
                            break;
                        }
                        ends.pop_back();
                        log << "change the node!\n";
                        // matrix[oldtest][nowtest] is the predecessor edge from the dead end to
                        // the read after it in the walk.
                        matrix[oldtest][nowtest] = 0;
                        accept.clear();
                        continue;
                    }
                }
            }
            noreadbreak = true;
            break;
        }

        // two or more candidates
        if (accept.size() == 2 && ends.size() == 1) {
            accept.clear();
            noreadbreak = true;
            break;
        }
        const int nowend = end;
        changenode = false;
        end = get_first(end, accept, reads, matrix, jum, changenode, clean, threadId);
        log << "get end " << end << "\n";
        if (jum == 2) jum = 1;
        // A chooser that sets changenode leaves 0 or 1 candidates: the test on 2 never stops the loop.
        while (!SHORTOVERLAP[static_cast<size_t>(threadId)] && changenode && ends.size() >= 2 &&
               accept.size() != 2 && gapsize > ReadLen) {
            if (++steps > bound) {
                log_bound(log);
                changenode = false;
                noreadbreak = true;
                end = -1;
                break;
            }
            log << "cycle node!\n";
            changenode = false;
            ends.pop_back();
            end = ends.back();
            // In the backward direction, the cut edge runs from nowend to the read kept in the
            // path.
            matrix[nowend][end] = 0;
            accept = predecessors(matrix, n, end);
            clean_accept(accept, matrix, threadId);
            if (accept.size() == 1) {
                const int c = accept[0];
                // A lone candidate that fails the position check leaves end -1 with changenode
                // set, so the walk stops below without a break.
                if (!RewardPosCheck(end, c, reads, matrix)) {
                    end = -1;
                    noreadbreak = false;
                    changenode = true;
                } else {
                    end = c;
                    changenode = false;
                    accept.clear();
                }
                break;
            }
            if (accept.empty()) {
                end = -1;
                noreadbreak = true;
                break;
            }
            end = get_first(end, accept, reads, matrix, jum, changenode, clean, threadId);
            if (jum == 2) jum = 1;
            if (changenode) noreadbreak = false;
        }
        if (changenode) {
            noreadbreak = false;
            break;
        }
        if (end == -1 && accept.size() < 3) {
            noreadbreak = true;
            break;
        }
        LateAcceptSize = size_of(accept);
        accept.clear();
        if (LateAcceptSize > 1) OneAccept = false;
        if (end == -1) break;
        ++count;
    }

    accept.clear();
    // Read 0 is appended only after a break, in addition to the overlap and length tests that
    // forward also makes.
    if (!ends.empty() && ends.back() != 0 && matrix[0][ends.back()] > Min_overlap && size_of(ends) > stopjum &&
        noreadbreak)
        ends.push_back(0);
    log << "Reward from " << pos << " end vector get finished, with size " << ends.size() << "no read: " << noreadbreak
        << "\n";
    return noreadbreak;
}

// Continues a backward walk into ends towards read 0, using the chooser overload that also takes
// drop_seq and cycled. It has no ER or break result and stops once ends holds n reads. It filters
// by position only for ten or more candidates and gaps over two read lengths. When a node change
// is refused or a dead end is reached, it stops rather than marking a break.
void reward(BlockReads& reads, std::vector<int>& ends, OverlapMatrix& matrix, uint16_t num, int pos, int /*type*/,
            std::string& drop_seq, bool cycled, int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = num;
    const int gapsize = gap_size_of(reads);
    // Lowering the bound by one and testing with > below gives the same switch as >= on stop_jump:
    // with stop_jump 5, jum drops once ends holds 5 reads.
    const int stopjum = stop_jump(gapsize) - 1;
    int end = pos, jum = 1, LateAcceptSize = 0;
    bool changenode = false, OneAccept = false, clean = false;
    std::vector<int> accept;
    log << "start continued reward assembly...\t" << num << "\n";
    long long steps = 0;
    const long long bound = step_bound(n);

    while (size_of(ends) < n) {
        if (++steps > bound) {
            log_bound(log);
            break;
        }
        if (Vecfind(ends, end)) {
            log << "end repeat exists in the nodes!\t" << end << "\n";
            break;
        }
        ends.push_back(end);
        // Here the flank test comes before the jum update, as in forward.
        if (end == 0) break;
        if (size_of(ends) > stopjum && jum == 1) jum = 0;

        accept = predecessors(matrix, n, end);
        clean_accept(accept, matrix, threadId);
        if (accept.size() >= 10 && gapsize > 2 * ReadLen) PosCleanAccept(accept, end, reads, matrix, threadId);

        if (accept.empty()) {
            // A dead end is replaced only after a step with two or more candidates and while jum
            // is not 0; otherwise the walk simply stops.
            if (!(LateAcceptSize >= 2 && jum != 0) || ends.size() < 2) break;
            log << "change other node!\n";
            const int nowtest = ends[ends.size() - 2];
            const int oldtest = ends.back();
            accept = without(predecessors(matrix, n, nowtest), oldtest);
            if (accept.size() >= 10 && gapsize > 2 * ReadLen)
                PosCleanAccept(accept, nowtest, reads, matrix, threadId);
            if (accept.size() == 1) {
                end = accept[0];
            } else {
                changenode = false;
                end = get_first(nowtest, accept, reads, matrix, jum, changenode, drop_seq, cycled, clean, threadId);
                if (jum == 2) jum = 1;
            }
            log << "Get a new end " << end << "\n";
            if (end == -1) break;
            std::vector<int> next = predecessors(matrix, n, end);
            if (next.size() >= 10 && gapsize > ReadLen) PosCleanAccept(next, end, reads, matrix, threadId);
            log << "new end accept size: " << next.size() << "\n";
            // A replacement with fewer than two predecessors is not worth the change and ends the
            // walk.
            if (next.size() < 2) {
                log << "change node is useless, not change!" << "\n";
                break;
            }
            ends.pop_back();
            matrix[oldtest][nowtest] = 0;
            log << "change the node!\n";
            accept.clear();
            continue;
        }

        if (accept.size() == 1) {
            const int c = accept[0];
            LateAcceptSize = 1;
            // A refused or second lone candidate stops the walk. end stays the current read, so
            // the final flank test still applies.
            if (OneAccept || !RewardPosCheck(end, c, reads, matrix)) break;
            OneAccept = true;
            end = c;
            accept.clear();
            continue;
        }

        const int nowend = end;
        end = get_first(end, accept, reads, matrix, jum, changenode, drop_seq, cycled, clean, threadId);
        // Unlike the other walks, this loop checks neither the short-overlap flag nor the gap
        // size.
        while (changenode && ends.size() >= 2) {
            if (++steps > bound) {
                log_bound(log);
                end = -1;
                break;
            }
            log << "cycle node!\n";
            changenode = false;
            ends.pop_back();
            end = ends.back();
            matrix[nowend][end] = 0;
            accept = predecessors(matrix, n, end);
            clean_accept(accept, matrix, threadId);
            if (accept.size() == 1) {
                end = accept[0];
                changenode = false;
                accept.clear();
                break;
            }
            if (accept.empty()) {
                end = -1;
                break;
            }
            end = get_first(end, accept, reads, matrix, jum, changenode, drop_seq, cycled, clean, threadId);
        }
        // The count of this step's candidates gates the node change of the next step.
        if (accept.size() > 1) OneAccept = false;
        LateAcceptSize = size_of(accept);
        accept.clear();
        if (end == -1) break;
    }

    accept.clear();
    // Read 0 is appended whenever the last read overlaps it by more than Min_overlap, with no
    // length or break condition.
    if (!ends.empty() && ends.back() != 0 && matrix[0][ends.back()] > Min_overlap) ends.push_back(0);
    log << "Reward from " << pos << " end vector get finished, with size " << ends.size() << "\n";
}

}  // namespace vorn
