// Choice of the next read of a filtered walk. The chooser first takes the
// candidate that reaches furthest (the smallest overlap above Min_overlap) and
// accepts it when nothing contradicts it and its recorded position fits;
// otherwise it runs a cascade of one-shot filters, each followed by a new
// choice, and ends with an acceptance rule on the share of contradicting
// candidates. The forward and the two reverse choosers differ in many small
// ways (thresholds, log texts, which filter follows which), so each keeps its
// own cascade and final rule; only the building blocks the cascades name
// alike (re-checks, max step, a choice that ends the call, the decision loop)
// are shared.
#include <ostream>

#include "Common.h"
#include "contradiction.h"
#include "drop_filters.h"
#include "walk_filters.h"
#include "walks.h"

namespace vorn {

namespace walk_rules {

bool forward_final_accept(int size, double ratio) {
    const int u = static_cast<int>((size - 1) * ratio);
    return (ratio <= 0.22 && u < 3) || (u < 2 && size > 2) || (ratio <= 0.1 && u < 5);
}

bool reward_final_accept(int size, double ratio) {
    const int u = static_cast<int>((size - 1) * ratio);
    return (ratio <= 0.22 && u < 3) || (u < 2 && size > 2);
}

}  // namespace walk_rules

namespace {

// Where a step of a cascade leads.
enum class Go {
    On,     // fall through to the next step or filter
    Loop,   // back to the decision loop
    Final,  // apply the final acceptance rule
    Done,   // return `result`
};

// A decision loop ends after at most this many passes. Every pass removes a
// candidate or consumes a one-shot flag, so a well-formed block never gets near.
int loop_bound(size_t candidates) { return 64 + 4 * static_cast<int>(candidates); }

// State shared by the three choosers; Derived supplies chooseMin, chooseMax,
// passMin, passMax and posCheck for its direction.
template <typename Derived>
struct Chooser {
    int cur;  // start (forward) or end (reverse)
    std::vector<int>& accept;
    BlockReads& reads;
    OverlapMatrix matrix;
    int& jum;
    bool& changenode;
    bool& clean;
    int threadId;
    std::ostream& log;

    int last = -1;  // the chosen read (`first` in the reverse choosers)
    int init = 0;
    bool cycle = false;
    double ratio = 0;
    bool fullcleandrop = false, lengthdrop = false, edgedrop = false, posdrop = false, ratiodrop = false,
         findmax = false, more = false, seqdrop = false;
    bool dropped = false;
    int result = -1;

    Chooser(int c, std::vector<int>& a, BlockReads& r, OverlapMatrix m, int& j, bool& cn, bool& cl, int t)
        : cur(c), accept(a), reads(r), matrix(m), jum(j), changenode(cn), clean(cl), threadId(t),
          log(logOf(t)) {}

    Derived& self() { return static_cast<Derived&>(*this); }
    int size() const { return static_cast<int>(accept.size()); }
    // u of the acceptance rules: the contradicting candidates, truncated.
    int contradicting() const { return static_cast<int>((size() - 1) * ratio); }
    Go done(int value) {
        result = value;
        return Go::Done;
    }
    // A choice that could not be made ends the call with what it produced.
    Go chooseMinOrEnd(bool& made) {
        made = self().chooseMin();
        return made ? Go::On : done(last);
    }
    Go chooseMaxOrEnd(bool& made) {
        made = self().chooseMax();
        return made ? Go::On : done(last);
    }

    // Re-check (strict): back to the loop when the chosen read is no longer
    // contradicted or is contradicted by nearly all.
    Go recheckStrict() {
        if (!Find(last, accept)) return Go::On;
        log << "recheck!\n";
        cycle = self().passMin();
        if (!cycle || ratio > 0.9) return Go::Loop;
        return Go::On;
    }
    Go recheckLoose() {
        if (!Find(last, accept)) return Go::On;
        log << "recheck!\n";
        cycle = self().passMin();
        if (!cycle) return Go::Loop;
        return Go::On;
    }
    Go maxStep() {
        bool made;
        if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
        cycle = self().passMax();
        return Go::Loop;
    }

    // The decision loop, alike in the three choosers: a choice nearly all
    // contradict is dropped, otherwise the chooser's filters run; a clear
    // choice goes to its final rule.
    int decide() {
        const int bound = loop_bound(accept.size());
        for (int pass = 0; pass < bound; ++pass) {
            if (!cycle) return self().finalRule();
            if (ratio > 0.9) {
                log << "drop node: " << last << "\n";
                drop(last, accept);
                if (!self().chooseMin()) return last;
                cycle = self().passMin();
                continue;
            }
            log << "try to drop reads, with accept number:  " << size() << "\n";
            const Go g = self().filters();
            if (g == Go::Done) return result;
            if (g == Go::Final) return self().finalRule();
        }
        log << "next read choice stopped after " << bound << " passes\n";
        return -1;
    }
};

// ================= forward: get_last =================

struct LastChooser : Chooser<LastChooser> {
    using Chooser::Chooser;

    bool chooseMin() { return creat_last(cur, accept, reads, matrix, last); }
    bool chooseMax() { return creat_max_last(cur, accept, matrix, last); }
    bool passMin() { return PassMinForward(cur, last, accept, reads, matrix, threadId, ratio); }
    bool passMax() { return PassMaxForward(cur, last, accept, reads, matrix, threadId, ratio); }
    bool posCheck() { return ForwardPosCheck(cur, last, reads, matrix); }
    bool onFlank() const { return cur == 0; }

    // choose min, "try min!", PassMin; a contradicted choice tries the max.
    Go minThenMax() {
        bool made;
        if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
        log << "try min!\n";
        cycle = passMin();
        if (cycle && ratio <= 0.9) {
            log << "try max!\n";
            if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
            cycle = passMax();
        }
        return Go::Loop;
    }

    int run() {
        log << "short over check!\n";
        SHORTOVERLAP[static_cast<size_t>(threadId)] = AcceptShortOverCheck(cur, accept, matrix);
        if (SHORTOVERLAP[static_cast<size_t>(threadId)]) {
            log << "Is short over! " << "\n";
            log << "After short over drop: " << size() << "\n";
        } else {
            log << "Not short over! " << "\n";
        }
        if (!chooseMin()) return last;
        init = size();
        log << "Forward for end: " << cur << "\t" << size() << "\tpos: " << reads[static_cast<size_t>(cur)].pos << "\n";
        if (!IsForwardBreak(cur, last, accept, reads, matrix, threadId) && posCheck()) return last;

        const std::vector<int> tmpv = accept;
        changenode = ForwardCleanAccept(cur, accept, reads, matrix);
        log << "After full match drop: " << size() << "\tchangenode: " << changenode << "\n";
        if (accept.empty() && init > 3 && cur == 0) {
            log << "Contig edge hase mistakes!\n";
            fullcleandrop = true;
            changenode = false;
            accept = tmpv;
            log << "accept recover and do not use full match drop!" << "\n";
        }
        if (init != size()) {
            if (init >= 5 && size() <= 1) return -1;
            if (size() == 1) {
                last = accept[0];
                return posCheck() ? last : -1;
            }
            if (!chooseMin()) return last;
        }
        cycle = passMin();
        while (!cycle && size() >= 3 && !posCheck()) {
            log << "change position node!" << "\n";
            drop(last, accept);
            if (!chooseMin()) return last;
            cycle = passMin();
        }
        if (size() == 2 && (cycle || !posCheck())) {
            // With two candidates PassMin reports no contradiction, so this is a
            // failed position check: the other read is tested but never taken
            // (the final rule refuses a lone candidate whose test gave ratio 1).
            drop(last, accept);
            last = accept[0];
            if (!posCheck()) {
                changenode = true;
                return -1;
            }
            log << "pass position check" << "\n";
            return -1;
        }
        return decide();
    }

    Go filters() {
        Go g = fullMatchClean();
        if (g != Go::On) return g;
        return onFlank() ? flankFilters() : interiorFilters();
    }

    // The full-match clean, the first filter of every pass.
    Go fullMatchClean() {
        if (fullcleandrop) return Go::On;
        fullcleandrop = true;
        dropped = clean_accept(accept, reads, matrix, clean, threadId);
        log << "After full match clean: " << size() << "\n";
        if (accept.empty()) return Go::Final;
        if (!dropped) return Go::On;
        if (Find(last, accept)) {
            log << "recheck!\n";
            cycle = passMin();
        }
        if (ratio > 0.9) return Go::Loop;
        if (!cycle) {
            if (!posCheck()) {
                cycle = true;
                ratio = 1.0;
            }
            return Go::Loop;
        }
        return minThenMax();
    }

    // ---- the walk stands on the left flank ----
    Go flankFilters() {
        Go g;
        if (!edgedrop && jum != 0) {  // the edge drop: candidates that already reach the right flank
            edgedrop = true;
            dropped = DropEdgeRead(cur, accept, reads, matrix, static_cast<int>(reads.size()), changenode);
            log << "After edge clean: " << size() << "\n";
            if (accept.empty()) return done(-1);
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                return minThenMax();
            }
        }
        if (!lengthdrop && jum != 0) {  // the short-read drop, with a ratio drop after a poor max choice
            lengthdrop = true;
            dropped = DropShortRead(accept, reads, matrix);
            log << "After short read clean: " << size() << "\t" << dropped << "\n";
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                bool made;
                if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
                log << "try min!\n";
                cycle = passMin();
                if (cycle && ratio <= 0.9) {
                    log << "try max!\n";
                    if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
                    cycle = passMax();
                    if (!cycle || ratio > 0.9) {
                        ratiodrop = true;
                        const int u = contradicting();
                        log << "Long read over ratio drop!\t" << u << "\n";
                        if (size() == u + 1) {
                            ratio = 1.0;
                            ratiodrop = false;
                        } else if (DropRatioRead(cur, accept, reads, matrix, u)) {
                            return maxStep();
                        }
                    }
                }
                return Go::Loop;
            }
        }
        if (!ratiodrop && lengthdrop) {  // the ratio drop: overlaps short for the read's length
            ratiodrop = true;
            const int u = contradicting();
            dropped = DropRatioRead(cur, accept, reads, matrix, u);
            log << "After long read cover ratio drop: " << size() << "\n";
            if (dropped) return maxStep();
        }
        if (!findmax) {  // the switch to the longest step
            findmax = true;
            log << "change to find a max " << "\n";
            const int old = last;
            bool made;
            if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
            if (last != old) cycle = passMax();
            return Go::Loop;
        }
        if (!posdrop) {  // the position drop
            posdrop = true;
            log << "position drop!" << "\n";
            dropped = DropPosRead(cur, accept, reads, matrix);
            log << "After position read drop: " << size() << "\t" << dropped << "\n";
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                return minThenMax();
            }
        }
        // The one-more rule: accept the choice when few contradict it, else drop it.
        if (more) return Go::Final;
        more = true;
        log << "find a more one! " << last << "\n";
        const int u = contradicting();
        // Not reached: the decision loop let in a ratio of at most 0.9, and with two candidates that is 0 of 1.
        if (size() == 2 && u == 1) return done(-1);
        if ((ratio <= 0.2 && u < 3) || u == 1) {
            log << "accept more!\n";
            return done(last);
        }
        drop(last, accept);
        return maxStep();
    }

    // ---- the walk stands on a read inside the gap ----
    Go interiorFilters() {
        Go g;
        if (!lengthdrop && jum != 0) {  // the long-read drop
            lengthdrop = true;
            dropped = DropLongRead(accept, reads, matrix);
            log << "After long read clean: " << size() << "\n";
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                return minThenMax();
            }
        }
        if (!lengthdrop) {  // the edge test: how many would the edge drop remove?
            log << "Drop edge test!\n";
            std::vector<int> tmpvec = accept;
            const bool some = DropEdgeRead(cur, tmpvec, reads, matrix, static_cast<int>(reads.size()), changenode);
            const int d = size() - static_cast<int>(tmpvec.size());
            if (some && d >= 4 && !posdrop) {  // many reach the right flank: the position drop decides
                log << "can not decide edge!\tleft size: " << tmpvec.size() << " init size: " << size() << "\n";
                posdrop = true;
                dropped = DropPosRead(cur, accept, reads, matrix);
                log << "After position read drop: " << size() << "\t" << dropped << "\n";
                if (dropped) {
                    if ((g = recheckStrict()) != Go::On) return g;
                    bool made;
                    if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
                    log << "try min!\n";
                    cycle = passMin();
                    if (!cycle || ratio > 0.9) return Go::Loop;
                    log << "try max!\n";
                    return maxStep();
                }
            } else if (!some) {  // none reaches the right flank
                log << "Not dropped, not meet the edge!" << "\n";
                jum = 1;
                edgedrop = true;
            } else if (tmpvec.size() < 4) {  // few would stay: the right flank is met
                log << "Edge meet!\t" << tmpvec.size() << "\n";
                lengthdrop = true;
                dropped = DropShortRead(accept, reads, matrix);
                log << "After short read drop, accept left: " << size() << "\n";
                if (dropped) {
                    if ((g = recheckStrict()) != Go::On) return g;
                    bool made;
                    if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
                    log << "try min!\n";
                    cycle = passMin();
                    if (!cycle || ratio > 0.9) return Go::Loop;
                    log << "try max!\n";
                    jum = 2;
                    return maxStep();
                }
                jum = 2;
            } else {  // enough would stay: drop those that reach the right flank
                edgedrop = true;
                log << "Not meet edge!\t" << tmpvec.size() << "\n";
                DropEdgeRead(cur, accept, reads, matrix, static_cast<int>(reads.size()), changenode);
                if ((g = recheckLoose()) != Go::On) return g;
                return maxStep();
            }
        }
        if (!edgedrop && jum != 0) {  // the edge drop
            edgedrop = true;
            dropped = DropEdgeRead(cur, accept, reads, matrix, static_cast<int>(reads.size()), changenode);
            log << "After edge clean: " << size() << "\n";
            if (accept.empty()) return done(-1);
            if (dropped) {
                if ((g = recheckLoose()) != Go::On) return g;
                bool made;
                if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
                log << "try min!\n";
                cycle = passMin();
                if (cycle && ratio <= 0.9) {
                    log << "try max!\n";
                    jum = 2;
                    return maxStep();
                }
                return Go::Loop;
            }
        }
        if (jum == 1) {  // one max step once the edge test found no edge
            log << "use max step: " << size() << "\n";
            jum = 2;
            return maxStep();
        }
        // The position drop, the last filter.
        if (posdrop) return Go::Final;
        posdrop = true;
        log << "position drop!" << "\n";
        dropped = DropPosRead(cur, accept, reads, matrix);
        log << "After position read drop: " << size() << "\t" << dropped << "\n";
        if (!dropped) return Go::Final;
        if ((g = recheckStrict()) != Go::On) return g;
        bool made;
        if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
        log << "try min!\n";
        cycle = passMin();
        if (cycle && ratio <= 0.9) {
            log << "try max!\n";
            jum = 2;
            return maxStep();
        }
        return Go::Loop;
    }

    int finalRule() {
        if (last == -1) return -1;
        if (!walk_rules::forward_final_accept(size(), ratio)) return -1;
        if (size() >= 3 && slen(reads[static_cast<size_t>(last)].seq) < ReadLen) {
            const int g = GetLonger(last, accept, reads);
            log << "try long: " << g << "\n";
            double r = 0;
            if (g != -1 && !PassMaxForward(cur, g, accept, reads, matrix, threadId, r)) {
                ratio = r;
                return g;
            }
            ratio = r;
        }
        return last;
    }
};

// ================= reverse: the plain get_first =================

struct FirstChooser : Chooser<FirstChooser> {
    using Chooser::Chooser;

    bool chooseMin() { return creat_first(cur, accept, reads, matrix, last); }
    bool chooseMax() { return creat_max_first(cur, accept, reads, matrix, last); }
    bool passMin() { return PassMinReward(cur, last, accept, reads, matrix, threadId, ratio); }
    bool passMax() { return PassMaxReward(cur, last, accept, reads, matrix, threadId, ratio); }
    bool posCheck() { return RewardPosCheck(cur, last, reads, matrix); }
    bool onFlank() const { return cur == static_cast<int>(reads.size()) - 1; }

    // "try min!" is written before the choice here.
    Go minThenMax() {
        log << "try min!\n";
        bool made;
        if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
        cycle = passMin();
        if (cycle && ratio <= 0.9) {
            log << "try max!\n";
            if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
            cycle = passMax();
        }
        return Go::Loop;
    }

    // Inside the gap the "try min!" steps test the current choice again
    // without choosing anew.
    Go tryMinNoChoice() {
        log << "try min!\n";
        cycle = passMin();
        if (cycle && ratio <= 0.9) {
            log << "try max!\n";
            return maxStep();
        }
        return Go::Loop;
    }

    int run() {
        log << "short over check!\n";
        SHORTOVERLAP[static_cast<size_t>(threadId)] = AcceptShortOverCheck(accept, cur, matrix);
        if (SHORTOVERLAP[static_cast<size_t>(threadId)]) {
            log << "Is short over! " << "\n";
            log << "After short over drop: " << size() << "\n";
        } else {
            log << "Not short over! " << size() << "\n";
        }
        if (!chooseMin()) return last;
        init = size();
        log << "Reward for end: " << cur << "\t" << size() << "\tpos: " << reads[static_cast<size_t>(cur)].pos << "\n";
        if (!IsRewardBreak(cur, last, accept, reads, matrix, threadId) && posCheck()) return last;

        const std::vector<int> tmpv = accept;
        changenode = RewardCleanAccept(cur, accept, reads, matrix);
        log << "After full match drop: " << size() << "\tchangenode: " << changenode << "\n";
        if (accept.empty() && init > 3 && onFlank()) {
            log << "contig edge has mistakes!\n";
            fullcleandrop = true;
            changenode = false;
            accept = tmpv;
            log << "accept recover! do not use full match drop!\n";
        }
        if (init != size()) {
            if (init >= 5 && size() == 1) {
                changenode = false;
                return -1;
            }
            if (size() == 1) {
                last = accept[0];
                return posCheck() ? last : -1;
            }
            if (!chooseMin()) return last;
        }
        cycle = passMin();
        while (!cycle && size() >= 3 && !posCheck()) {
            log << "position drop read: " << last << "\n";
            drop(last, accept);
            if (!chooseMin()) return last;
            cycle = passMin();
        }
        if (size() == 2 && (cycle || !posCheck())) {
            log << "fail pass position check!" << "\n";
            drop(last, accept);
            last = accept[0];
            cycle = passMin();
            if (!posCheck()) {
                changenode = true;
                log << "Do not accept the last one: " << last << "\n";
                return -1;
            }
            log << "accept the last read in accept for pass position check!\n";
            return last;
        }
        log << "position check passed!\t" << cycle << "\n";
        return decide();
    }

    Go filters() {
        Go g = fullMatchClean();
        if (g != Go::On) return g;
        return onFlank() ? flankFilters() : interiorFilters();
    }

    // The full-match clean, the first filter of every pass.
    Go fullMatchClean() {
        if (fullcleandrop) return Go::On;
        fullcleandrop = true;
        dropped = clean_accept(accept, reads, matrix, clean, threadId);
        log << "After full match clean: " << size() << "\n";
        if (!dropped) return Go::On;
        if (Find(last, accept)) {
            log << "recheck!\n";
            cycle = passMin();
        }
        if (ratio > 0.9) return Go::Loop;
        if (!cycle) {
            if (!posCheck()) {
                cycle = true;
                ratio = 1.0;
            }
            return Go::Loop;
        }
        return minThenMax();
    }

    // ---- the walk stands on the right flank ----
    Go flankFilters() {
        Go g;
        if (!edgedrop && jum != 0) {  // the edge drop: candidates that the left flank already overlaps
            edgedrop = true;
            dropped = DropEdgeRead(cur, accept, reads, matrix, changenode);
            log << "After edge clean: " << size() << "\n";
            if (accept.empty()) return done(-1);
            if (dropped) {
                if ((g = recheckLoose()) != Go::On) return g;
                return minThenMax();
            }
        }
        if (!lengthdrop && jum != 0) {  // the short-read drop, with a ratio drop after a poor max choice
            lengthdrop = true;
            dropped = DropShortRead(accept, reads, matrix);
            log << "After short read clean: " << size() << "\n";
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                log << "try min!\n";
                bool made;
                if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
                cycle = passMin();
                if (cycle && ratio <= 0.9) {
                    log << "try max!\n";
                    if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
                    cycle = passMax();
                    if (cycle && ratio <= 0.9) {
                        ratiodrop = true;
                        const int u = contradicting();
                        log << "Long read over ratio drop!\n";
                        if (DropRatioRead(accept, cur, reads, matrix, u)) return maxStep();
                    }
                }
                return Go::Loop;
            }
        }
        if (!ratiodrop && lengthdrop) {  // the ratio drop: overlaps short for the read's length
            ratiodrop = true;
            const int u = contradicting();
            dropped = DropRatioRead(accept, cur, reads, matrix, u);
            log << "After Long read over ratio drop!\t" << size() << "\n";
            if (dropped) return minThenMax();
        }
        if (!findmax) {  // the switch to the longest step
            findmax = true;
            log << "change to find a max " << "\n";
            const int old = last;
            bool made;
            if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
            if (last == old) return Go::Final;
            cycle = passMax();
            return Go::Loop;
        }
        if (!posdrop) {  // the position drop
            posdrop = true;
            dropped = DropPosRead(accept, cur, reads, matrix);
            log << "After pos drop: " << size() << "\n";
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                return minThenMax();
            }
        }
        // The one-more rule: accept the choice when few contradict it, else drop it.
        if (more) return Go::Final;
        more = true;
        const int u = contradicting();
        // Not reached: the decision loop let in a ratio of at most 0.9, and with two candidates that is 0 of 1.
        if (size() == 2 && u == 1) return done(-1);
        if ((ratio <= 0.2 && u < 3) || u == 1) {
            log << "accept more!\n";
            return done(last);
        }
        drop(last, accept);
        bool made;
        if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
        cycle = passMin();
        return Go::Loop;
    }

    // ---- the walk stands on a read inside the gap ----
    Go interiorFilters() {
        Go g;
        if (!lengthdrop && jum != 0) {  // the long-read drop
            lengthdrop = true;
            dropped = DropLongRead(accept, reads, matrix);
            log << "After long read clean: " << size() << "\n";
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                return tryMinNoChoice();
            }
        }
        if (jum == 0 && !lengthdrop) {  // the edge test: how many would the edge drop remove?
            log << "drop edge test!" << "\n";
            std::vector<int> tmpvec = accept;
            const bool some = DropEdgeRead(cur, tmpvec, reads, matrix, changenode);
            if (some && tmpvec.size() >= 3) {
                edgedrop = true;
                log << "At least three read not accept the edge arrive, so drop edge\n";
                DropEdgeRead(cur, accept, reads, matrix, changenode);
                log << "After edge clean: " << size() << "\n";
                if ((g = recheckStrict()) != Go::On) return g;
                log << "try min!\n";
                cycle = passMin();
                if (!cycle || ratio > 0.9) return Go::Loop;
                log << "try max!\n";
                return maxStep();
            }
            if (!some) {
                log << "No edge related reads!\n";
                edgedrop = true;
                jum = 1;
            } else {
                log << "pass the test, and few read left, accept the edge!\t" << "\n";
                lengthdrop = true;
                dropped = DropShortRead(accept, reads, matrix);
                log << "After short read clean: " << size() << "\n";
                if (dropped) {
                    if ((g = recheckStrict()) != Go::On) return g;
                    log << "try min!\n";
                    cycle = passMin();
                    if (!cycle || ratio > 0.9) return Go::Loop;
                    log << "try max!\n";
                    return maxStep();
                }
            }
        }
        if (!edgedrop && jum != 0) {  // the edge drop
            edgedrop = true;
            dropped = DropEdgeRead(cur, accept, reads, matrix, changenode);
            log << "After edge clean: " << size() << "\n";
            if (accept.empty()) return done(-1);
            if (dropped) {
                if ((g = recheckStrict()) != Go::On) return g;
                return tryMinNoChoice();
            }
        }
        if (!(jum == 1 && posdrop)) {  // the position drop
            if (posdrop) return Go::Final;
            posdrop = true;
            dropped = DropPosRead(accept, cur, reads, matrix);
            log << "After pos drop: " << size() << "\n";
            if (!dropped) return Go::Final;
            if ((g = recheckStrict()) != Go::On) return g;
            return tryMinNoChoice();
        }
        // After the position drop with no edge found: one max step.
        jum = 2;
        log << "drop the last and use max step: " << size() << "\n";
        const int old = last;
        bool made;
        if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
        if (last == old) return Go::Final;
        cycle = passMax();
        return Go::Loop;
    }

    int finalRule() {
        if (last == -1) return -1;
        if (!walk_rules::reward_final_accept(size(), ratio)) return -1;
        if (size() >= 4 && slen(reads[static_cast<size_t>(last)].seq) < ReadLen) {
            const int g = GetLonger(last, accept, reads);
            log << "try long: " << g << "\n";
            double r = 0;
            if (g != -1 && !PassMaxReward(cur, g, accept, reads, matrix, threadId, r) &&
                RewardPosCheck(last, g, reads, matrix) && matrix[g][cur] != 0) {
                ratio = r;
                log << "use long!" << "\n";
                return g;
            }
            if (g != -1) ratio = r;
        }
        return last;
    }
};

// ================= reverse, continued after a left-side sequence =================

struct SeededFirstChooser : Chooser<SeededFirstChooser> {
    std::string& drop_seq;

    SeededFirstChooser(int c, std::vector<int>& a, BlockReads& r, OverlapMatrix m, int& j, bool& cn, std::string& ds,
                       bool& cl, int t)
        : Chooser(c, a, r, m, j, cn, cl, t), drop_seq(ds) {}

    bool chooseMin() { return creat_first(cur, accept, reads, matrix, last); }
    bool chooseMax() { return creat_max_first(cur, accept, reads, matrix, last); }
    bool passMin() { return PassMinReward(cur, last, accept, reads, matrix, threadId, ratio); }
    bool passMax() { return PassMaxReward(cur, last, accept, reads, matrix, threadId, ratio); }
    bool posCheck() { return RewardPosCheck(cur, last, reads, matrix); }
    bool onFlank() const { return cur == static_cast<int>(reads.size()) - 1; }

    // The usual follow-up of a filter that removed something.
    Go looseThenMax() {
        const Go g = recheckLoose();
        if (g != Go::On) return g;
        return maxStep();
    }

    int run() {
        if (!chooseMin()) return last;
        init = size();
        log << "Reward for end: " << cur << "\t" << size() << "\tpos: " << reads[static_cast<size_t>(cur)].pos << "\n";
        if (!IsRewardBreak(cur, last, accept, reads, matrix, threadId) && posCheck()) return last;

        const std::vector<int> tmpv = accept;
        changenode = RewardCleanAccept(cur, accept, reads, matrix);
        log << "After full match drop: " << size() << "\tchangenode: " << changenode << "\n";
        if (accept.empty() && init > 3 && onFlank()) {
            log << "contig edge has mistakes!\n";
            fullcleandrop = true;
            changenode = false;
            accept = tmpv;
            log << "accept recover! do not use full match drop!\n";
        }
        if (init != size()) {
            if (init >= 5 && size() == 1) return -1;
            if (!chooseMin()) return last;
        }
        // Position loop: the first read whose recorded position fits.
        for (;;) {
            if (posCheck()) {
                log << "Pass position check!\n";
                cycle = passMin();
                break;
            }
            if (size() == 2) {
                drop(last, accept);
                last = accept[0];
                if (posCheck()) {
                    log << "Pass position check!\n";
                    cycle = passMin();
                    break;
                }
                log << "No read passed position check!\n";
                return -1;
            }
            // Not reached: a choice was made from two or more, and a drop below leaves two or more.
            if (size() <= 1) {
                log << "No read passed position check!\n";
                return -1;
            }
            drop(last, accept);
            if (!chooseMin()) return last;
        }
        return decide();
    }

    Go filters() {
        if (!fullcleandrop) {  // the full-match clean
            fullcleandrop = true;
            dropped = clean_accept(accept, reads, matrix, clean, threadId);
            log << "After full match clean: " << size() << "\n";
            if (dropped) return looseThenMax();
        }
        return onFlank() ? flankFilters() : interiorFilters();
    }

    Go interiorFilters() {
        if (!lengthdrop) {  // the long-read drop
            lengthdrop = true;
            dropped = DropLongRead(accept, reads, matrix);
            log << "After long read clean: " << size() << "\n";
            if (dropped) return looseThenMax();
        }
        if (!edgedrop && jum != 0) {  // the edge drop
            edgedrop = true;
            dropped = DropEdgeRead(cur, accept, reads, matrix, changenode);
            log << "After edge clean: " << size() << "\n";
            if (accept.empty()) return done(-1);
            if (dropped) return looseThenMax();
        }
        if (!seqdrop && jum != 0) {  // the left-sequence drop: candidates that overlap drop_seq
            seqdrop = true;
            dropped = DropEdgeRead(drop_seq, cur, accept, reads, matrix, changenode);
            log << "After seq clean: " << size() << "\n";
            if (dropped) return looseThenMax();
        }
        // The position drop, the last filter.
        if (posdrop) return Go::Final;
        posdrop = true;
        dropped = DropPosRead(accept, cur, reads, matrix);
        log << "After pos drop: " << size() << "\n";
        if (!dropped) return Go::Final;
        const Go g = recheckStrict();
        if (g != Go::On) return g;
        log << "try min!\n";
        cycle = passMin();
        if (cycle) {
            log << "try max!\n";
            return maxStep();
        }
        return Go::Loop;
    }

    Go flankFilters() {
        if (!seqdrop) {  // the left-sequence drop: candidates that overlap drop_seq
            seqdrop = true;
            dropped = DropEdgeRead(drop_seq, cur, accept, reads, matrix, changenode);
            log << "After seq clean: " << size() << "\n";
            if (dropped) return looseThenMax();
        }
        if (!findmax) {  // the switch to the longest step
            findmax = true;
            log << "change to find a max " << "\n";
            bool made;
            if (chooseMaxOrEnd(made) == Go::Done) return Go::Done;
            cycle = passMax();
            return Go::Loop;
        }
        // The one-more rule: accept the choice when few contradict it, else drop it.
        if (more) return Go::Final;
        more = true;
        const int u = contradicting();
        // Not reached: the decision loop let in a ratio of at most 0.9, and with two candidates that is 0 of 1.
        if (size() == 2 && u == 1) return done(-1);
        if ((ratio <= 0.2 && u < 3) || u == 1) {
            log << "accept more!\n";
            return done(last);
        }
        drop(last, accept);
        bool made;
        if (chooseMinOrEnd(made) == Go::Done) return Go::Done;
        cycle = passMin();
        return Go::Loop;
    }

    int finalRule() {
        if (last == -1) return -1;
        if (!walk_rules::reward_final_accept(size(), ratio)) return -1;
        if (size() >= 4 && slen(reads[static_cast<size_t>(last)].seq) < ReadLen) {
            const int g = GetLonger(last, accept, reads);
            log << "try long: " << g << "\n";
            double r = 0;
            if (g != -1 && !PassMaxReward(cur, g, accept, reads, matrix, threadId, r)) {
                log << "Using long!\n";
                return g;
            }
        }
        return last;
    }
};

}  // namespace

int get_last(int start, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int& jum, bool& changenode,
             bool& clean, int threadId) {
    LastChooser c(start, accept, reads, matrix, jum, changenode, clean, threadId);
    return c.run();
}

int get_first(int end, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int& jum, bool& changenode,
              bool& clean, int threadId) {
    FirstChooser c(end, accept, reads, matrix, jum, changenode, clean, threadId);
    return c.run();
}

int get_first(int end, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int& jum, bool& changenode,
              std::string& drop_seq, bool /*cycled*/, bool& clean, int threadId) {
    SeededFirstChooser c(end, accept, reads, matrix, jum, changenode, drop_seq, clean, threadId);
    return c.run();
}

}  // namespace vorn
