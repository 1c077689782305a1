/*
 * Keeps one output stream and one hit counter per direction as file-scope state, and the global
 * FilterComp picks the direction in SaveFilterHit. A stream must be set before hits are saved for
 * that direction. Closing clears the pointer first, so a later save ends the program instead of
 * writing to a closed stream. WriteDPHit turns a hit's global positions into 1-based contig-local
 * ones using the query and target genome globals, and writes one GFF line.
 */
#include "savefilterhit.h"

#include <algorithm>

#include "support/files.h"
#include "support/genome.h"
#include "support/messages.h"

namespace tolme {

namespace {

FILE* g_fFilterOut = nullptr;
FILE* g_fFilterOutComp = nullptr;
// Counters are never reset, not even by closing.
unsigned g_FilterHitCount = 0;
unsigned g_FilterHitCountComp = 0;

}  // namespace

void SetFilterOutFile(FILE* f) { g_fFilterOut = f; }

void SetFilterOutFileComp(FILE* f) { g_fFilterOutComp = f; }

void SaveFilterHit(int a, int b, int c) {
    if (FilterComp) {
        if (g_fFilterOutComp == nullptr) Quit("SaveFilterHit: no reverse-complement filter output file");
        fprintf(g_fFilterOutComp, "%d;%d;%d\n", a, b, c);
        ++g_FilterHitCountComp;
    } else {
        if (g_fFilterOut == nullptr) Quit("SaveFilterHit: no filter output file");
        fprintf(g_fFilterOut, "%d;%d;%d\n", a, b, c);
        ++g_FilterHitCount;
    }
}

unsigned GetFilterHitCount() { return g_FilterHitCount; }

unsigned GetFilterHitCountComp() { return g_FilterHitCountComp; }

void CloseFilterOutFile() {
    FILE* f = g_fFilterOut;
    g_fFilterOut = nullptr;
    CloseStdioFile(f);
}

void CloseFilterOutFileComp() {
    FILE* f = g_fFilterOutComp;
    g_fFilterOutComp = nullptr;
    CloseStdioFile(f);
}

void WriteDPHit(FILE* f, const DPHit& hit, bool comp) {
    const int64_t SQ = SeqLengthQ;
    const int64_t ST = SeqLengthT;

    int64_t qf;
    int64_t qt;
    // Query positions of a reverse-complement hit are mirrored: with SQ 1000, Lo 100 and Hi 200
    // this gives qf 800 and qt 900.
    if (comp) {
        qf = SQ - hit.QueryHi;
        qt = SQ - hit.QueryLo;
    } else {
        qf = hit.QueryLo;
        qt = hit.QueryHi;
    }
    // An empty or inverted query range ends the program.
    if (qf >= qt) {
        if (comp) Quit("WriteDPHit: QueryFrom > QueryTo (comp)");
        Quit("WriteDPHit: QueryFrom > QueryTo (not comp)");
    }

    // Ends are clamped into each genome before binning.
    qt = std::min(qt, SQ - 1);
    qf = std::max<int64_t>(qf, 0);
    const int64_t tf = std::max<int64_t>(hit.TargetLo, 0);
    const int64_t tt = std::min<int64_t>(hit.TargetHi, ST - 1);

    // Bin of the middle of each range.
    const int64_t tb = (tf + tt) / 2048;
    const int64_t qb = (qf + qt) / 2048;
    // The bin count is the length rounded up to 1024s: ST 5000 gives bins 0 to 4. The middle is
    // found as (from + to) / 2048, e.g. 3000 and 3100 give bin 2.
    if (tb < 0 || tb >= (ST + 1023) / 1024) {
        Warning("Target bin out of range");
        return;
    }
    if (qb < 0 || qb >= (SQ + 1023) / 1024) {
        Warning("Query bin out of range");
        return;
    }

    if (ContigMapT == nullptr || ContigMapQ == nullptr) Quit("ContigMap = 0");
    if (ContigsT == nullptr || ContigsQ == nullptr) Quit("WriteDPHit: no contig table");
    // The contig maps give the contig index for each 1024-letter bin.
    const int ti = ContigMapT[tb];
    const int qi = ContigMapQ[qb];
    if (ti < 0 || ti >= ContigCountT) Quit("WriteDPHit: bad target contig index");
    if (qi < 0 || qi >= ContigCountQ) Quit("WriteDPHit: bad query contig index");
    if (tt - tf + 1 < 0 || qt - qf + 1 < 0) Quit("WriteDPHit: Length < 0");

    const ContigData& q = ContigsQ[qi];
    const ContigData& t = ContigsT[ti];
    // Local position is global - From + 1, clamped to 1 .. Length, so a range running into padding
    // is cut at the contig edge; From 2048 and qf 2100 give 53.
    const int64_t qFrom = std::max<int64_t>(qf - q.From + 1, 1);
    const int64_t qTo = std::min<int64_t>(qt - q.From + 1, q.Length);
    const int64_t tFrom = std::max<int64_t>(tf - t.From + 1, 1);
    const int64_t tTo = std::min<int64_t>(tt - t.From + 1, t.Length);
    fprintf(f, "%s\twesk\thit\t%d\t%d\t%d\t%c\t.\tTarget %s %d %d; maxe %.2g\n", q.Label, static_cast<int>(qFrom),
            static_cast<int>(qTo), hit.HitScore, comp ? '-' : '+', t.Label, static_cast<int>(tFrom),
            static_cast<int>(tTo), static_cast<double>(hit.HitError));
}

void WriteDPHits(FILE* f, const DPHit* hits, int count, bool comp) {
    for (int i = 0; i < count; ++i) WriteDPHit(f, hits[i], comp);
}

}  // namespace tolme
