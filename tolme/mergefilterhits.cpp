#include "mergefilterhits.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "support/genome.h"
#include "support/messages.h"

namespace tolme {

namespace {

// Every trapezoid the module allocates is a node on one chain, so a merge
// can release all trapezoids of the previous one, returned or spare.
struct TrapNode {
    Trapezoid trap;  // first member: a node's trapezoid has the node's address
    TrapNode* allNext;
};

TrapNode* g_AllTraps = nullptr;
Trapezoid* g_FreeTraps = nullptr;  // spare trapezoids, linked by Next

// End of the active list of a merge.
Trapezoid g_Sentinel;

void ReleaseTraps() {
    while (g_AllTraps != nullptr) {
        TrapNode* next = g_AllTraps->allNext;
        free(g_AllTraps);
        g_AllTraps = next;
    }
    g_FreeTraps = nullptr;
}

enum class TrapUse { Scan, Cutter };

Trapezoid* NewTrap(TrapUse use) {
    if (g_FreeTraps != nullptr) {
        Trapezoid* t = g_FreeTraps;
        g_FreeTraps = t->Next;
        return t;
    }
    TrapNode* node = static_cast<TrapNode*>(malloc(sizeof(TrapNode)));
    if (node == nullptr) {
        if (use == TrapUse::Cutter) Quit("out of memory Trapezoid cutter");
        Quit("out of memory Trapezoid scan FilterHits");
    }
    node->allNext = g_AllTraps;
    g_AllTraps = node;
    return &node->trap;
}

void SpareTrap(Trapezoid* t) {
    t->Next = g_FreeTraps;
    g_FreeTraps = t;
}

int ClampInt(int64_t v) { return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, INT_MIN), INT_MAX)); }

// Inserts a copy of t after it and returns the copy.
Trapezoid* SplitAfter(Trapezoid* t) {
    Trapezoid* c = NewTrap(TrapUse::Cutter);
    *c = *t;
    t->Next = c;
    return c;
}

// Folds the band of from into into.
void Absorb(Trapezoid* into, const Trapezoid* from) {
    into->Lft = std::min(into->Lft, from->Lft);
    into->Rgt = std::max(into->Rgt, from->Rgt);
    into->Bot = std::min(into->Bot, from->Bot);
    into->Top = std::max(into->Top, from->Top);
}

bool IsLetter(char c) { return CharToLetter[static_cast<unsigned char>(c)] >= 0; }

// Length of a run of non-letters that cuts a trapezoid: more than this.
constexpr int64_t MAX_GAP_RUN = 4;

// Cuts a trapezoid along B at every run of more than 4 non-letters; the
// pieces follow it in the list. Returns the last piece.
Trapezoid* CutAlongB(Trapezoid* t, const char* B, int lenB, int* count) {
    const int64_t lo = std::max<int64_t>(0, static_cast<int64_t>(t->Bot) - 4);
    const int64_t hi = std::min<int64_t>(static_cast<int64_t>(t->Top) + 5, lenB);
    int64_t runStart = -1;
    for (int64_t p = lo; p < hi; ++p) {
        if (!IsLetter(B[p])) {
            if (runStart < 0) runStart = p;
            continue;
        }
        if (runStart >= 0 && p - runStart > MAX_GAP_RUN) {
            if (runStart <= t->Bot) {
                t->Bot = static_cast<int>(p);
            } else {
                Trapezoid* c = SplitAfter(t);
                ++*count;
                c->Bot = static_cast<int>(p);
                t->Top = static_cast<int>(runStart);
                t = c;
            }
        }
        runStart = -1;
    }
    if (runStart >= 0 && hi - runStart > MAX_GAP_RUN) t->Top = static_cast<int>(runStart);
    return t;
}

// Narrows a trapezoid to the A positions e .. f.
void Narrow(Trapezoid* t, int64_t e, int64_t f) {
    t->Bot = ClampInt(std::max<int64_t>(t->Bot, e + t->Lft));
    t->Top = ClampInt(std::min<int64_t>(t->Top, f + t->Rgt));
    const int64_t m = (static_cast<int64_t>(t->Bot) + t->Top) / 2;
    t->Lft = ClampInt(std::max<int64_t>(t->Lft, m - f));
    t->Rgt = ClampInt(std::min<int64_t>(t->Rgt, m - e));
}

// Cuts a trapezoid along A likewise. Returns the last piece.
Trapezoid* CutAlongA(Trapezoid* t, const char* A, int lenA, int* count) {
    int64_t e = static_cast<int64_t>(t->Bot) - t->Rgt;
    int64_t d = static_cast<int64_t>(t->Top) - t->Lft;
    const int64_t lo = std::max<int64_t>(0, e - 4);
    const int64_t hi = std::min<int64_t>(d + 5, lenA);
    int64_t runStart = -1;
    for (int64_t p = lo; p < hi; ++p) {
        if (!IsLetter(A[p])) {
            if (runStart < 0) runStart = p;
            continue;
        }
        if (runStart >= 0 && p - runStart > MAX_GAP_RUN) {
            if (runStart > e) {
                Trapezoid* c = SplitAfter(t);
                ++*count;
                Narrow(t, e, runStart);
                t = c;
            }
            e = p;
        }
        runStart = -1;
    }
    if (runStart >= 0 && hi - runStart > MAX_GAP_RUN) d = runStart;
    Narrow(t, e, d);
    return t;
}

}  // namespace

int HSORT(const void* p1, const void* p2) {
    const FilterHit* h1 = static_cast<const FilterHit*>(p1);
    const FilterHit* h2 = static_cast<const FilterHit*>(p2);
    return h1->Lo < h2->Lo ? -1 : (h1->Lo > h2->Lo ? 1 : 0);
}

Trapezoid* MergeFilterHits(const char* A, int lenA, const char* B, int lenB, bool self, FilterHit* hits, int n,
                           const FilterParams& params, int* count) {
    ReleaseTraps();
    *count = 0;
    if (n <= 0 || hits == nullptr) return nullptr;
    if (A == nullptr || B == nullptr) Quit("MergeFilterHits: no sequence");

    // Hits with equal Lo keep their order, so the result does not depend on
    // the sort.
    std::stable_sort(hits, hits + n, [](const FilterHit& a, const FilterHit& b) { return HSORT(&a, &b) < 0; });

    const int64_t w = static_cast<int64_t>(params.SelfDiagCutoff) + params.BandExtra;

    // The active list is ordered by diagonal and ends in the sentinel, which
    // lies right of every valid hit; it is never closed, extended or merged.
    Trapezoid& sentinel = g_Sentinel;
    sentinel.Next = nullptr;
    sentinel.Top = ClampInt(static_cast<int64_t>(lenB) + 1);
    sentinel.Bot = -1;
    sentinel.Lft = ClampInt(lenB + w + 2);
    sentinel.Rgt = ClampInt(static_cast<int64_t>(lenB) + 1);
    Trapezoid* active = &sentinel;
    Trapezoid* result = nullptr;
    int nres = 0;
    int bad = 0;
    const FilterHit* firstBad = nullptr;

    for (int i = 0; i < n; ++i) {
        const FilterHit& h = hits[i];
        const int64_t d = -static_cast<int64_t>(h.NegDiag);
        if (self && d <= params.SelfDiagCutoff) continue;
        // Hits need not lie wholly inside B (the cuts clamp their scans to
        // the sequences); only a hit the sentinel would stop for is skipped:
        // one right of its diagonals, or one so high that the sentinel
        // itself would count as closed. Either would walk off the list.
        if (d > static_cast<int64_t>(lenB) + 3 || static_cast<int64_t>(h.Lo) > static_cast<int64_t>(lenB) + k + 3) {
            if (bad++ == 0) firstBad = &h;
            continue;
        }

        Trapezoid* prev = nullptr;
        Trapezoid* t = active;
        for (;;) {
            if (t != &sentinel && t->Top < static_cast<int64_t>(h.Lo) - k - 2) {
                // Closed: no later hit can reach it.
                Trapezoid* next = t->Next;
                if (prev != nullptr)
                    prev->Next = next;
                else
                    active = next;
                t->Next = result;
                result = t;
                ++nres;
                t = next;
                continue;
            }
            if (t != &sentinel && d > static_cast<int64_t>(t->Rgt) + 2) {
                prev = t;
                t = t->Next;
                continue;
            }
            if (t == &sentinel || d < t->Lft - w - 1) {
                Trapezoid* nt = NewTrap(TrapUse::Scan);
                nt->Top = h.Hi;
                nt->Bot = h.Lo;
                nt->Lft = static_cast<int>(d);
                nt->Rgt = ClampInt(d + w - 1);
                nt->Next = t;
                if (prev != nullptr)
                    prev->Next = nt;
                else
                    active = nt;
            } else {
                t->Rgt = ClampInt(std::max<int64_t>(t->Rgt, d + w - 1));
                t->Lft = ClampInt(std::min<int64_t>(t->Lft, d));
                t->Top = std::max(t->Top, h.Hi);
                Trapezoid* next = t->Next;
                if (prev != nullptr && static_cast<int64_t>(prev->Rgt) + 2 >= t->Lft) {
                    Absorb(prev, t);
                    prev->Next = next;
                    SpareTrap(t);
                } else if (next != &sentinel && t->Rgt >= static_cast<int64_t>(next->Lft) - 2) {
                    Absorb(t, next);
                    t->Next = next->Next;
                    SpareTrap(next);
                }
            }
            break;
        }
    }
    if (bad > 0)
        Warning("MergeFilterHits: %d filter hits beyond the end of B skipped, first %d;%d;%d", bad, firstBad->Lo,
                firstBad->Hi, firstBad->NegDiag);

    for (Trapezoid* t = active; t != &sentinel;) {
        Trapezoid* next = t->Next;
        t->Next = result;
        result = t;
        ++nres;
        t = next;
    }

    for (Trapezoid* t = result; t != nullptr; t = t->Next) t = CutAlongB(t, B, lenB, &nres);
    for (Trapezoid* t = result; t != nullptr; t = t->Next)
        if (static_cast<int64_t>(t->Top) - t->Bot >= k) t = CutAlongA(t, A, lenA, &nres);

    *count = nres;
    return result;
}

int64_t SumTrapLengths(const Trapezoid* list) {
    int64_t sum = 0;
    for (const Trapezoid* t = list; t != nullptr; t = t->Next) sum += static_cast<int64_t>(t->Top) - t->Bot;
    return sum;
}

}  // namespace tolme
