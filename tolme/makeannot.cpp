/*
 * Builds annotation text in one module buffer. Each call first clears a bar of ANNOT_BAR dashes.
 * CollectHits then keeps at most ANNOT_MAX_HITS repeats, qsort orders them, and the t-th sorted
 * hit is drawn in letter 'a' + t, with its name and percentage appended after the bar. Both entry
 * points set g_Reps, g_RepCount and g_Rev (MakeAnnotEdge also g_Mid) before sorting because the
 * comparators read them. These globals and AnnotHitCount keep the last call's values until the
 * next call.
 */
#include "makeannot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/messages.h"

namespace tolme {

int AnnotHitCount = 0;
const RepData* g_Reps = nullptr;
int g_RepCount = 0;
bool g_Rev = false;
int g_Mid = 0;

namespace {

// Text is cut at ANNOT_MAX characters; the extra byte always holds the terminator written by
// AppendChar.
char Str[ANNOT_MAX + 1];
int StrPos = 0;
AnnotHit AHs[ANNOT_MAX_HITS];

// Width of the edge window: From - 50 .. From + 50.
constexpr int EDGE_HALF = 50;
// 101 positions; PosToCharIndex scales positions by this width onto ANNOT_BAR characters.
constexpr int EDGE_WIDTH = 2 * EDGE_HALF + 1;
constexpr int EDGE_MIN_OVERLAP = 32;

void AppendChar(char c) {
    if (StrPos < ANNOT_MAX) Str[StrPos++] = c;
    Str[StrPos] = '\0';
}

void AppendText(const char* s) {
    for (; *s != '\0'; ++s) AppendChar(*s);
}

void StartBar() {
    StrPos = 0;
    Str[0] = '\0';
    for (int i = 0; i < ANNOT_BAR; ++i) AppendChar('-');
}

int64_t Overlap64(int64_t from1, int64_t to1, int64_t from2, int64_t to2) {
    int64_t lo = std::max(from1, from2);
    int64_t hi = std::min(to1, to2);
    return hi < lo ? 0 : hi - lo + 1;
}

// Keeps the repeats of the label that share at least minOverlap positions
// with [lo, hi]: the first ANNOT_MAX_HITS in order, then a further one in
// place of the first stored hit with the smallest overlap when its own
// overlap is larger.
void CollectHits(const char* label, int64_t lo, int64_t hi, int64_t minOverlap, const RepData* reps, int count) {
    AnnotHitCount = 0;
    for (int i = 0; i < count; ++i) {
        const RepData& r = reps[i];
        if (r.SeqName == nullptr || strcmp(r.SeqName, label) != 0) continue;
        int64_t ov = Overlap64(lo, hi, r.From, r.To);
        if (ov < minOverlap) continue;
        AnnotHit h{static_cast<int>(ov), i};
        if (AnnotHitCount < ANNOT_MAX_HITS) {
            AHs[AnnotHitCount++] = h;
            continue;
        }
        // The array is full: find the first stored hit with the smallest overlap and replace it
        // only on a strictly larger overlap, so ties keep the earlier repeat.
        int smallest = 0;
        for (int j = 1; j < ANNOT_MAX_HITS; ++j)
            if (AHs[j].OverlapLength < AHs[smallest].OverlapLength) smallest = j;
        if (h.OverlapLength > AHs[smallest].OverlapLength) AHs[smallest] = h;
    }
}

// Consensus length used by the end marks; 9999 when not positive.
int64_t MarkLength(const RepData& r) {
    // Example: RepeatLeft 10 and RepeatTo 191 give 200; a sum of 0 or less uses 9999, so
    // SmallShare never divides by zero or a negative.
    int64_t R = static_cast<int64_t>(r.RepeatLeft) + r.RepeatTo - 1;
    return R <= 0 ? 9999 : R;
}

// True when bases are at most 5% of R; with R 200, 10 bases pass and 11 do not.
bool SmallShare(int64_t bases, int64_t R) { return static_cast<double>(bases) / static_cast<double>(R) <= 0.05; }

// Draws one repeat on the bar and appends its name and percentage.
void DrawHit(int t, int lo, int hi, bool startMark, bool endMark, const RepData& r, bool havePct, double pct) {
    const char lower = static_cast<char>('a' + t);
    const char upper = static_cast<char>('A' + t);
    // A later hit overwrites an earlier one where they share bar characters, and marked ends are
    // drawn in uppercase.
    for (int p = lo; p <= hi; ++p) Str[p] = lower;
    if (startMark) Str[lo] = upper;
    if (endMark) Str[hi] = upper;
    AppendChar(' ');
    AppendText(r.RepeatName != nullptr ? r.RepeatName : "");
    // With RepeatFrom below 0 no percentage is appended, even when one was computed.
    if (r.RepeatFrom >= 0 && havePct) {
        char buf[64];
        snprintf(buf, sizeof buf, "(%.0f%%)", pct);
        AppendText(buf);
    }
}

int Sign(int64_t x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

}  // namespace

int CmpAH(const void* p1, const void* p2) {
    const AnnotHit* h1 = static_cast<const AnnotHit*>(p1);
    const AnnotHit* h2 = static_cast<const AnnotHit*>(p2);
    // Differences are taken in 64 bits, so Froms of opposite sign cannot overflow int.
    int64_t d = static_cast<int64_t>(g_Reps[h1->RepIndex].From) - g_Reps[h2->RepIndex].From;
    if (g_Rev) d = -d;
    if (d != 0) return Sign(d);
    return Sign(static_cast<int64_t>(h1->RepIndex) - h2->RepIndex);
}

int CmpAHEdge(const void* p1, const void* p2) {
    const AnnotHit* h1 = static_cast<const AnnotHit*>(p1);
    const AnnotHit* h2 = static_cast<const AnnotHit*>(p2);
    // Distance of the repeat's nearer end, From or To, to the middle g_Mid.
    auto distance = [](const RepData& r) {
        int64_t a = std::llabs(static_cast<int64_t>(r.From) - g_Mid);
        int64_t b = std::llabs(static_cast<int64_t>(r.To) - g_Mid);
        return std::min(a, b);
    };
    int64_t d = distance(g_Reps[h1->RepIndex]) - distance(g_Reps[h2->RepIndex]);
    if (d != 0) return Sign(d);
    return Sign(static_cast<int64_t>(h1->RepIndex) - h2->RepIndex);
}

const char* MakeAnnot(const char* label, int From, int To, bool Rev, const RepData* reps, int count) {
    StartBar();
    if (count < 1 || reps == nullptr) {
        AnnotHitCount = 0;
        return Str;
    }
    // These must be set before the qsort below, since CmpAH reads them.
    g_Reps = reps;
    g_RepCount = count;
    g_Rev = Rev;

    // An empty or reversed interval shares no position with any repeat, so
    // nothing below divides by a length under 1.
    const int64_t L = static_cast<int64_t>(To) - From + 1;
    // Example: From 100 and To 299 give L 200 and minOverlap 10; any L under 20 still needs 1
    // shared position.
    const int64_t minOverlap = std::max<int64_t>(1, static_cast<int64_t>(0.05 * static_cast<double>(L)));
    CollectHits(label, From, To, minOverlap, reps, count);
    if (AnnotHitCount == 0) return Str;
    qsort(AHs, static_cast<size_t>(AnnotHitCount), sizeof(AnnotHit), CmpAH);

    for (int t = 0; t < AnnotHitCount; ++t) {
        const RepData& r = reps[AHs[t].RepIndex];
        // lead and trail count the repeat's positions lying before From and after To.
        const int64_t lead = std::max<int64_t>(0, static_cast<int64_t>(From) - r.From);
        const int64_t trail = std::max<int64_t>(0, static_cast<int64_t>(r.To) - To);
        // Scales the overlap's ends onto the bar. For From 100, To 299 and a repeat at 150..400:
        // lo = 20*50/200 = 5 and hi = 20*199/200 = 19. Division rounds down, so positions inside
        // [From, To] map into 0..19.
        int64_t lo = ANNOT_BAR * (std::max<int64_t>(From, r.From) - From) / L;
        int64_t hi = ANNOT_BAR * (std::min<int64_t>(To, r.To) - From) / L;
        // Mirrored, the same example covers 0..14.
        if (Rev) {
            int64_t mirroredLo = ANNOT_BAR - 1 - hi;
            hi = ANNOT_BAR - 1 - lo;
            lo = mirroredLo;
        }
        if (lo < 0 || lo >= ANNOT_BAR || hi < 0 || hi >= ANNOT_BAR) Quit("MakeAnnot: failed to map");

        bool startMark = false;
        bool endMark = false;
        // With RepeatFrom -1 no end is marked. Otherwise the start is marked when RepeatFrom plus
        // lead is at most 5% of MarkLength, and the end when RepeatLeft is.
        if (r.RepeatFrom != -1) {
            const int64_t R = MarkLength(r);
            startMark = SmallShare(r.RepeatFrom + lead, R);
            endMark = SmallShare(r.RepeatLeft, R);
        }
        const int64_t C = static_cast<int64_t>(r.RepeatTo) + r.RepeatLeft;
        double pct = 0;
        if (C != 0) {
            // Consensus length less the bases missing at both ends and those outside the region.
            // Example: C 200, RepeatFrom 0, RepeatLeft 10, lead 0, trail 20 gives 170, shown as
            // 85%.
            const int64_t covered = C - (static_cast<int64_t>(r.RepeatFrom) + r.RepeatLeft + lead + trail);
            pct = 100.0 * static_cast<double>(covered) / static_cast<double>(C);
        }
        DrawHit(t, static_cast<int>(lo), static_cast<int>(hi), startMark, endMark, r, C != 0, pct);
    }
    return Str;
}

namespace {

// Positions before the window map to character 0, and positions at or past hi to the last one.
// Inside, the index is 20*(p-lo)/101, so From itself (p-lo = 50) lands on 9.
int PosToCharIndex(int64_t p, int64_t lo, int64_t hi) {
    int64_t i;
    if (p < lo)
        i = 0;
    else if (p >= hi)
        i = ANNOT_BAR - 1;
    else
        i = ANNOT_BAR * (p - lo) / EDGE_WIDTH;
    if (i < 0 || i >= ANNOT_BAR) Quit("PosToCharIndex messed up");
    return static_cast<int>(i);
}

}  // namespace

const char* MakeAnnotEdge(const char* label, int From, int To, bool Rev, const RepData* reps, int count) {
    StartBar();
    if (count < 1 || reps == nullptr) {
        AnnotHitCount = 0;
        return Str;
    }
    g_Reps = reps;
    g_RepCount = count;
    g_Rev = Rev;

    // lo may be negative: it is clamped to 0 only for collecting hits, while the mapping and the
    // marks below use it unclamped.
    const int64_t lo = static_cast<int64_t>(From) - EDGE_HALF;
    const int64_t hi = static_cast<int64_t>(From) + EDGE_HALF;
    CollectHits(label, std::max<int64_t>(0, lo), hi, EDGE_MIN_OVERLAP, reps, count);
    if (AnnotHitCount == 0) return Str;
    // CmpAHEdge orders hits by how near their nearer end lies to this middle.
    g_Mid = static_cast<int>((static_cast<int64_t>(From) + To) / 2);
    qsort(AHs, static_cast<size_t>(AnnotHitCount), sizeof(AnnotHit), CmpAHEdge);

    for (int t = 0; t < AnnotHitCount; ++t) {
        const RepData& r = reps[AHs[t].RepIndex];
        bool startMark = false;
        bool endMark = false;
        if (r.RepeatFrom != -1) {
            const int64_t R = MarkLength(r);
            int64_t s = r.RepeatFrom;
            int64_t e = r.RepeatLeft;
            // For a repeat with Rev set the two counts trade places, so the mark at r.From tests
            // RepeatLeft and the one at r.To tests RepeatFrom. An end is marked only when it lies
            // inside the window.
            if (r.Rev) std::swap(s, e);
            startMark = r.From >= lo && r.From <= hi && SmallShare(s, R);
            endMark = r.To >= lo && r.To <= hi && SmallShare(e, R);
        }
        const int64_t D = static_cast<int64_t>(r.RepeatTo) + r.RepeatLeft;
        double pct = 0;
        // Here the percentage is RepeatTo - RepeatFrom over RepeatTo + RepeatLeft, independent of
        // the window.
        if (D != 0)
            pct = 100.0 * static_cast<double>(static_cast<int64_t>(r.RepeatTo) - r.RepeatFrom) /
                  static_cast<double>(D);
        DrawHit(t, PosToCharIndex(r.From, lo, hi), PosToCharIndex(r.To, lo, hi), startMark, endMark, r, D != 0,
                pct);
    }
    // Only the bar's ANNOT_BAR characters are mirrored; the names appended after it keep their
    // order.
    if (Rev) std::reverse(Str, Str + ANNOT_BAR);
    return Str;
}

}  // namespace tolme
