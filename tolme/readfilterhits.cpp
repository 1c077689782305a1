#include "readfilterhits.h"

#include <cctype>
#include <cerrno>
#include <climits>

#include "support/mem.h"
#include "support/messages.h"

namespace tolme {

namespace {

// Skips white space; returns the next character (EOF at the end).
int SkipSpace(FILE* f) {
    int c;
    do c = getc(f);
    while (c != EOF && isspace(c));
    return c;
}

// Reads one decimal int after optional white space. A number that does not
// fit an int counts as not read, so a value is never silently changed.
bool ReadInt(FILE* f, int* value, bool* atEnd) {
    int c = SkipSpace(f);
    *atEnd = c == EOF;
    if (c == EOF) return false;
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = getc(f);
    }
    if (c == EOF || !isdigit(c)) {
        if (c != EOF) ungetc(c, f);
        return false;
    }
    long long v = 0;
    bool overflow = false;
    for (; c != EOF && isdigit(c); c = getc(f)) {
        v = v * 10 + (c - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) {
            overflow = true;
            v = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (c != EOF) ungetc(c, f);
    if (negative) v = -v;
    if (overflow || v < INT_MIN || v > INT_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

// Reads "%d;%d;%d" and the white space after it the way fscanf counts:
// the number of values read, or EOF when the input ends before the first.
int ReadHit(FILE* f, FilterHit& hit) {
    int* fields[3] = {&hit.Lo, &hit.Hi, &hit.NegDiag};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            int c = getc(f);
            if (c != ';') {
                if (c != EOF) ungetc(c, f);
                return i;
            }
        }
        bool atEnd = false;
        if (!ReadInt(f, fields[i], &atEnd)) return i == 0 && atEnd ? EOF : i;
    }
    int c = SkipSpace(f);
    if (c != EOF) ungetc(c, f);
    return 3;
}

}  // namespace

FilterHit* ReadFilterHits(FILE* f, int n) {
    if (n == 0) return nullptr;
    if (n < 0) Quit("ReadFilterHits: invalid hit count %d", n);
    errno = 0;
    int rc = fseek(f, 0, SEEK_SET);
    long pos = ftell(f);
    if (pos != 0) Quit("ReadFilterHits: rewind failed, fseek=%d ftell=%ld errno=%d", rc, pos, errno);
    FilterHit* hits = static_cast<FilterHit*>(allocmem(ArrayBytes(n, sizeof(FilterHit))));
    for (int i = 0; i < n; ++i) {
        int got = ReadHit(f, hits[i]);
        if (got < 3) Quit("Failed to read filter hit %d of %d, fscanf=%d", i, n, got);
    }
    return hits;
}

}  // namespace tolme
