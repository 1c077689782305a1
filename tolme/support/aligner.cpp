// The banded local aligner of tolme. Nothing else may be defined in this
// source: a test program links the driver with a scripted Align_Recursion in
// its place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/aligner.h"
#include "support/genome.h"

namespace tolme {

namespace {

constexpr int64_t MAX_PENALTY = 1 << 20;

// One cell of the band: the best local alignment ending there.
struct Cell {
    int64_t score = 0;  // 0: no alignment ends here
    int a0 = 0;         // start of that alignment
    int b0 = 0;
    int errors = 0;
    int cols = 0;
};

struct Best {
    Cell cell;
    int a1 = -1;  // end of the alignment
    int b1 = -1;
};

int64_t ErrorPenalty(double maxError) {
    if (!(maxError > 0)) return MAX_PENALTY;
    if (maxError >= 1) return 1;
    // The small allowance keeps a ratio such as 9.000000000000002 (from
    // 1 - 0.9) at 9.
    double p = std::ceil((1.0 - maxError) / maxError - 1e-9);
    return std::min<int64_t>(MAX_PENALTY, std::max<int64_t>(1, static_cast<int64_t>(p)));
}

bool SameBase(char x, char y) {
    int cx = CharToLetter[static_cast<unsigned char>(x)];
    return cx >= 0 && cx == CharToLetter[static_cast<unsigned char>(y)];
}

// Best local alignment whose cells have B positions bLo .. bHi and
// diagonals lft .. rgt; the first best in order of B, then A, is taken.
Best BestLocal(const char* A, int lenA, const char* B, int bLo, int bHi, int lft, int rgt, int64_t penalty) {
    Best best;
    const int64_t width = static_cast<int64_t>(rgt) - lft + 1;
    if (width <= 0 || bHi < bLo) return best;
    std::vector<Cell> prev(static_cast<size_t>(width)), cur(static_cast<size_t>(width));
    for (int b = bLo; b <= bHi; ++b) {
        // Increasing A positions are decreasing diagonals; the cell left of
        // (a, b) is (a - 1, b) on diagonal + 1, computed just before.
        for (int64_t j = width - 1; j >= 0; --j) {
            Cell& c = cur[static_cast<size_t>(j)];
            c = Cell();
            const int64_t a = b - (lft + j);
            if (a < 0 || a >= lenA) continue;
            const bool firstRow = b == bLo;
            // Diagonal move from (a - 1, b - 1), same diagonal.
            Cell diag;
            if (!firstRow && a > 0) diag = prev[static_cast<size_t>(j)];
            Cell cand = diag.score > 0 ? diag : Cell{0, static_cast<int>(a), b, 0, 0};
            const bool match = SameBase(A[a], B[b]);
            cand.score += match ? 1 : -penalty;
            cand.errors += match ? 0 : 1;
            cand.cols += 1;
            Cell chosen = cand;
            // Gap moves: from (a, b - 1) on diagonal - 1, from (a - 1, b) on
            // diagonal + 1.
            if (!firstRow && j > 0 && prev[static_cast<size_t>(j - 1)].score > 0) {
                Cell up = prev[static_cast<size_t>(j - 1)];
                up.score -= penalty;
                up.errors += 1;
                up.cols += 1;
                if (up.score > chosen.score) chosen = up;
            }
            if (j + 1 < width && cur[static_cast<size_t>(j + 1)].score > 0) {
                Cell left = cur[static_cast<size_t>(j + 1)];
                left.score -= penalty;
                left.errors += 1;
                left.cols += 1;
                if (left.score > chosen.score) chosen = left;
            }
            if (chosen.score <= 0) continue;
            c = chosen;
            if (c.score > best.cell.score) {
                best.cell = c;
                best.a1 = static_cast<int>(a);
                best.b1 = b;
            }
        }
        std::swap(prev, cur);
    }
    return best;
}

}  // namespace

void Align_Recursion(const char* A, int lenA, const char* B, int lenB, Trapezoid* trap, int index, int X,
                     int minLength, double maxError, int count) {
    const int64_t penalty = ErrorPenalty(maxError);
    const int64_t minScore = std::max(1, X);

    std::vector<std::pair<int, int>> parts;  // B ranges still to search
    parts.emplace_back(std::max(trap->Bot, 0), std::min(trap->Top, lenB - 1));
    while (!parts.empty()) {
        const int lo = parts.back().first;
        const int hi = parts.back().second;
        parts.pop_back();
        if (hi < lo || static_cast<int64_t>(hi) - lo < k) continue;
        const Best best = BestLocal(A, lenA, B, lo, hi, trap->Lft, trap->Rgt, penalty);
        if (best.cell.score < minScore) continue;
        const Cell& c = best.cell;
        const double rate = static_cast<double>(c.errors) / c.cols;
        if (static_cast<int64_t>(best.b1) - c.b0 + 1 >= minLength && rate <= maxError) {
            DPHit seg{};
            seg.TargetLo = c.a0;
            seg.QueryLo = c.b0;
            seg.TargetHi = best.a1;
            seg.QueryHi = best.b1;
            seg.HitScore = static_cast<int>(std::min<int64_t>(c.score, INT32_MAX));
            seg.HitError = static_cast<float>(rate);
            AddSegment(seg);
        }
        parts.emplace_back(best.b1 + 1, hi);
        parts.emplace_back(lo, c.b0 - 1);
    }

    Covered[index] = 1;
    for (int j = index + 1; j < count && Tarray[j]->Bot <= trap->Top; ++j) {
        const Trapezoid* t = Tarray[j];
        if (t->Bot >= trap->Bot && t->Top <= trap->Top && t->Lft >= trap->Lft && t->Rgt <= trap->Rgt) Covered[j] = 1;
    }
}

}  // namespace tolme
