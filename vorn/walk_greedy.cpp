// Greedy walks: always the candidate with the largest overlap, subject to a
// contradiction test. They serve blocks that lack a flank to aim at, and the
// fallback of a two-flank block.
#include <ostream>

#include "Common.h"
#include "contradiction.h"
#include "drop_filters.h"
#include "walk_filters.h"
#include "walks.h"

namespace vorn {

namespace {

// Reads that follow (forward) or precede (reverse) r by any length, ascending.
std::vector<int> any_followers(OverlapMatrix matrix, int num, int r) {
    // The result is in ascending index order, which is the list order the choosers use to break
    // ties; a non-zero diagonal cell puts r among its own followers.
    std::vector<int> v;
    for (int i = 0; i < num; ++i)
        if (matrix[r][i] != 0) v.push_back(i);
    return v;
}

std::vector<int> any_predecessors(OverlapMatrix matrix, int num, int r) {
    std::vector<int> v;
    for (int i = 0; i < num; ++i)
        if (matrix[i][r] != 0) v.push_back(i);
    return v;
}

}  // namespace

// Returns the chosen follower of start, or -1 to stop. accept is thinned in place, and the caller
// reads its final size.
int get_last_max(int start, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int threadId) {
    std::ostream& log = logOf(threadId);
    if (accept.size() < 2) return -1;
    int last = max_forward(start, accept, matrix);
    if (last == -1) return -1;
    int cycle_time = 0;
    bool cleaned = false, clean = false, changenode = false;
    double ratio = 0;
    for (;;) {
        // PassMaxForward writes ratio, the share of the other candidates that contradict last; a
        // false result ends the loop and hands last and that ratio to the final rule.
        if (!PassMaxForward(start, last, accept, reads, matrix, threadId, ratio)) break;
        // When more than 90% contradict, last itself is dropped and the next largest overlap is
        // tried; these rounds do not count toward cycle_time.
        if (ratio > 0.9) {
            drop(last, accept);
        } else {
            // At most two rounds clean the list instead; a third ends the loop and lets the final
            // rule judge the current choice.
            if (++cycle_time > 2) break;
            const size_t size = accept.size();
            bool drop_read = false;
            ForwardCleanAccept(start, accept, reads, matrix);
            log << "After full match drop: " << accept.size() << "\n";
            // The heavier steps run only when the exact-overlap cleaning removed nothing. The
            // candidate-to-candidate cleaning runs once per call. Edge-read dropping runs on that
            // first round only if the cleaning removed nothing, and on every later round.
            if (accept.size() == size) {
                if (!cleaned) {
                    cleaned = true;
                    drop_read = clean_accept(accept, reads, matrix, clean, threadId);
                    if (!drop_read) log << "All fully matched!\n";
                }
                if (cleaned && !drop_read) {
                    drop_read = DropEdgeRead(start, accept, reads, matrix, static_cast<int>(reads.size()), changenode);
                    // When no edge read can be removed, the loop stops instead of repeating the
                    // same test; an emptied list means the walk reached the block's edge.
                    if (!drop_read) {
                        log << "No edge droped.\n";
                        break;
                    }
                    if (accept.empty()) {
                        log << "Meet the edge.\n";
                        return -1;
                    }
                }
            }
        }
        // A single survivor is returned without the final rule.
        if (accept.size() == 1) return accept[0];
        if (accept.empty()) return -1;
        last = max_forward(start, accept, matrix);
        if (last == -1) return -1;
    }
    const int n = static_cast<int>(accept.size());
    log << "get last: " << last << " with accept size: " << n << "\tratio: " << ratio << "\n";
    // Accepts with at most 20% contradicting, or with at most one contradicting candidate when
    // more than two remain. For example, n = 5 with ratio 0.25 gives 4 × 0.25 = 1 and is accepted,
    // while n = 2 needs a ratio of at most 0.2.
    if (ratio <= 0.2 || ((n - 1) * ratio <= 1.0 && n != 2)) return last;
    return -1;
}

// Reverse counterpart of get_last_max, with no minimum of two candidates and no
// candidate-to-candidate cleaning; a lone survivor goes through the loop and the final rule like
// any other choice.
int get_first_max(int end, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int threadId) {
    std::ostream& log = logOf(threadId);
    int first = max_reward(end, accept, matrix);
    if (first == -1) return -1;
    int cycle_time = 0;
    bool changenode = false;
    double ratio = 0;
    for (;;) {
        if (!PassMaxReward(end, first, accept, reads, matrix, threadId, ratio)) break;
        if (ratio > 0.9) {
            drop(first, accept);
        } else {
            if (++cycle_time > 2) break;
            const size_t size = accept.size();
            RewardCleanAccept(end, accept, reads, matrix);
            log << "After full match drop: " << accept.size() << "\n";
            if (accept.size() == size) {
                if (!DropEdgeRead(end, accept, reads, matrix, changenode)) {
                    log << "No edge dropped!" << "\n";
                    break;
                }
                if (accept.empty()) {
                    log << "Meet the edge!" << "\n";
                    return -1;
                }
            }
        }
        if (accept.empty()) return -1;
        first = max_reward(end, accept, matrix);
        if (first == -1) return -1;
    }
    const int n = static_cast<int>(accept.size());
    log << "get first: " << first << " with accept size: " << n << "\tratio: " << ratio << "\n";
    // (n - 1) x ratio is the whole count of contradicting candidates (never above it by rounding), so no value
    // falls in (1.0, 1.1]: this bound acts as the forward chooser's 1.0.
    if (ratio <= 0.2 || ((n - 1) * ratio <= 1.1 && n != 2)) return first;
    return -1;
}

void forwardmax(std::vector<int>& starts, BlockReads& reads, OverlapMatrix& matrix, uint16_t num, int pos,
                int /*type*/, int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = num;
    const int gapsize = gap_size_of(reads);
    // count counts only choice steps; the step bound holds the single-candidate steps instead.
    int count = 0, start = pos;
    bool AcceptOne = false;
    std::vector<int> accept;
    log << "start forward assembly...\n";
    long long steps = 0;
    const long long bound = step_bound(n);
    while (count < n) {
        if (++steps > bound) {
            log << "walk stopped: step bound reached\n";
            break;
        }
        // starts is appended to and never cleared, so reads the caller already put in it also end
        // the walk as repeats.
        if (Vecfind(starts, start)) {
            log << "node repeat!" << start << "\n";
            break;
        }
        starts.push_back(start);
        accept = any_followers(matrix, n, start);
        clean_accept(accept, matrix, threadId);
        // One lone candidate is followed without a choice, but not twice in a row. AcceptOne is
        // reset only after a choice step that left other than one candidate, so a second lone
        // candidate ends the walk at the size check.
        if (accept.size() == 1 && !AcceptOne) {
            start = accept[0];
            AcceptOne = true;
            accept.clear();
            continue;
        }
        if (accept.size() < 2) break;
        // Position cleaning runs only on crowded lists (ten or more) in a gap longer than a read.
        if (accept.size() >= 10 && gapsize > ReadLen) PosCleanAccept(start, accept, reads, matrix, threadId);
        start = get_last_max(start, accept, reads, matrix, threadId);
        if (accept.size() != 1) AcceptOne = false;
        accept.clear();
        if (start == -1) break;
        ++count;
    }
    log << "Forward from " << pos << " vector get finished! " << starts.size() << "\n";
}

void rewardmax(std::vector<int>& ends, BlockReads& reads, OverlapMatrix& matrix, uint16_t num, int pos, int /*type*/,
               int threadId) {
    std::ostream& log = logOf(threadId);
    const int n = num;
    const int gapsize = gap_size_of(reads);
    int count = 0, end = pos;
    bool AcceptOne = false;
    std::vector<int> accept;
    log << "start max reward assembly...\n";
    long long steps = 0;
    const long long bound = step_bound(n);
    while (count < n) {
        if (++steps > bound) {
            log << "walk stopped: step bound reached\n";
            break;
        }
        if (Vecfind(ends, end)) break;
        ends.push_back(end);
        accept = any_predecessors(matrix, n, end);
        clean_accept(accept, matrix, threadId);
        // Unlike the forward walk, position cleaning here comes before the lone-candidate step, so
        // it can change the list size that test sees.
        if (accept.size() >= 10 && gapsize > ReadLen) PosCleanAccept(accept, end, reads, matrix, threadId);
        if (accept.size() == 1 && !AcceptOne) {
            end = accept[0];
            AcceptOne = true;
            accept.clear();
            continue;
        }
        if (accept.size() < 2) break;
        end = get_first_max(end, accept, reads, matrix, threadId);
        if (accept.size() != 1) AcceptOne = false;
        accept.clear();
        if (end == -1) break;
        ++count;
    }
    log << "Reward from " << pos << " vector get finished!" << ends.size() << "\n";
}

int GetMax(OverlapMatrix matrix, uint16_t num) {
    // Each other read counts once as a partner, whether the edge runs one way or both. Ties keep
    // the lowest index, and a matrix without edges yields read 0.
    int best = 0, bestCount = 0;
    for (int i = 0; i < num; ++i) {
        int partners = 0;
        for (int j = 0; j < num; ++j)
            if (j != i && (matrix[i][j] != 0 || matrix[j][i] != 0)) ++partners;
        if (partners > bestCount) {
            best = i;
            bestCount = partners;
        }
    }
    return best;
}

// ---- choosers with a fixed acceptance rule ----

bool check_max_forward(int start, int last, const std::vector<int>& accept, OverlapMatrix matrix) {
    if (start == -1 || last == -1) return false;
    int k = 0;
    for (int c : accept)
        if (c != last && matrix[last][c] >= matrix[start][c]) ++k;
    const int n = static_cast<int>(accept.size());
    // A large list passes on its share when at least seven agree; e.g. n = 10 and k = 8 passes
    // when ECUTOFF is at most 0.8.
    if (n > 0 && static_cast<double>(k) / n >= ECUTOFF && k >= 7) return true;
    return (n > 2 && n - k < 2) || (n == 2 && k == 2);
}

bool check_max_reward(int end, int first, const std::vector<int>& accept, OverlapMatrix matrix) {
    if (end == -1 || first == -1) return false;
    int k = 0;
    for (int c : accept)
        if (c != first && matrix[c][first] >= matrix[c][end]) ++k;
    const int n = static_cast<int>(accept.size());
    if (n > 0 && static_cast<double>(k) / n >= ECUTOFF && k >= 7) return true;
    return (n > 2 && n - k < 2) || (n == 2 && k == 2);
}

int get_last_max(int start, std::vector<int>& accept, OverlapMatrix matrix) {
    if (accept.size() < 2) return -1;
    int c = max_forward(start, accept, matrix);
    if (c == -1) return -1;
    // A rejected choice is dropped and the next largest overlap is tried; fewer than two
    // candidates left ends the choice with -1.
    while (!check_max_forward(start, c, accept, matrix)) {
        drop(c, accept);
        if (accept.size() < 2) return -1;
        c = max_forward(start, accept, matrix);
        if (c == -1) return -1;
    }
    return c;
}

int get_first_max(int end, std::vector<int>& accept, OverlapMatrix matrix) {
    int c = max_reward(end, accept, matrix);
    if (c == -1) return -1;
    while (!check_max_reward(end, c, accept, matrix)) {
        drop(c, accept);
        // Unlike the forward version, a lone remaining candidate is returned without a check.
        if (accept.size() == 1) return accept[0];
        if (accept.empty()) return -1;
        c = max_reward(end, accept, matrix);
        if (c == -1) return -1;
    }
    return c;
}

}  // namespace vorn
