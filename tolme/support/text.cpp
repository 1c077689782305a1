/*
 * Small parsing and arithmetic helpers used by the readers: field splitting, label hashing,
 * rounding, interval overlap and three number readers of different strictness. ParseInt accepts
 * only a whole string. ReadIndex reads leading digits and leaves the end check to its caller,
 * usually with EndsAttrValue. ScanInts reads as many numbers as it finds, the way sscanf counts
 * them.
 */
#include "support/text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "support/messages.h"

namespace tolme {

// The text is modified: separators after each field become '\0'. For example, ",a,,b," with ','
// gives "a" and "b" and returns 2.
int GetFields(char* text, char** fields, int n, char separator) {
    int count = 0;
    char* p = text;
    for (;;) {
        while (*p == separator) ++p;
        if (*p == '\0') break;
        // Fields beyond n are counted but not stored, so a result above n tells the caller the
        // line has too many fields.
        if (count < n) fields[count] = p;
        ++count;
        while (*p != '\0' && *p != separator) ++p;
        if (*p == '\0') break;
        *p++ = '\0';
    }
    return count;
}

int Hash(const char* label) { return Hash(label, HASH_TABLE_SIZE); }

int Hash(const char* label, int size) {
    if (size < 1) Quit("Hash: invalid table size %d", size);
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(label); *p != 0; ++p)
        h = h * 31u + *p;
    return static_cast<int>(h % static_cast<uint32_t>(size));
}

int64_t RoundUp(int64_t x, int64_t pad, int64_t mult) {
    int64_t v = x + pad;
    int64_t r = v % mult;
    if (r == 0) return v;
    // Negative sums round toward zero to the next multiple. For example, x + pad = 10 with mult 4
    // gives r = 2 and returns 12, while -7 gives r = -3 and returns -4.
    return r > 0 ? v + (mult - r) : v - r;
}

int Overlap(int from1, int to1, int from2, int to2) {
    int64_t lo = from1 > from2 ? from1 : from2;
    int64_t hi = to1 < to2 ? to1 : to2;
    // The 64-bit bounds keep hi - lo + 1 from overflowing. The intervals 0 .. INT_MAX share
    // INT_MAX + 1 positions, which is clamped to INT_MAX.
    return hi < lo ? 0 : static_cast<int>(hi - lo + 1 > INT_MAX ? INT_MAX : hi - lo + 1);
}

std::string CutAtBlank(const char* label) {
    const char* p = label;
    while (*p != '\0' && *p != ' ') ++p;  // a label ends at its first blank only
    return std::string(label, static_cast<size_t>(p - label));
}

bool ParseInt(const char* text, int* value) {
    if (text == nullptr || *text == '\0' || isspace(static_cast<unsigned char>(*text))) return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    // Leading white space was rejected above because strtol would skip it. errno was cleared so
    // that an earlier ERANGE is not mistaken for this one.
    if (end == text || *end != '\0' || errno == ERANGE || v < -INT_MAX || v > INT_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

const char* ReadIndex(const char* text, int* value) {
    while (*text == ' ' || *text == '\t') ++text;
    long long v = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // The check runs after every digit, so "2147483648" fails before v can grow without bound.
        if (v > INT_MAX) return nullptr;
    }
    if (p == text) return nullptr;
    *value = static_cast<int>(v);
    return p;
}

bool EndsAttrValue(char c) { return c == '\0' || c == ' ' || c == '\t' || c == ';'; }

int ScanInts(const char* text, int* values, int n) {
    const char* p = text;
    int count = 0;
    while (count < n) {
        while (isspace(static_cast<unsigned char>(*p))) ++p;
        // "12 x" returns 1 and "x" returns 0. Only text that is blank, or ends in blanks before n
        // values are read, reaches this line.
        if (*p == '\0') return count == 0 ? -1 : count;
        errno = 0;
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p) return count;
        if (v < -INT_MAX) v = -INT_MAX;
        if (v > INT_MAX) v = INT_MAX;
        values[count++] = static_cast<int>(v);
        p = end;
    }
    return count;
}

}  // namespace tolme
