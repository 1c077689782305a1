// Repeat runs measured against the set of a unit's rotations: at the edges of
// the flanks, inside the flank extensions, and the pure-repeat test.
#include <string>

#include "Common.h"
#include "tr.h"

namespace vorn {

namespace {

// The window of w bases at p is a rotation of the unit.
bool rotation_at(const UnitSet& units, const std::string& s, int p, int w) {
    // Rejecting windows that run past either end keeps substr from throwing and lets the scans
    // below stop at the string's edges.
    if (p < 0 || p + w > slen(s)) return false;
    return units.count(s.substr(static_cast<size_t>(p), static_cast<size_t>(w))) > 0;
}

// A unit whose length is not w never matches, so an empty unit matches nothing.
bool equal_at(const std::string& s, int p, int w, const std::string& unit) {
    if (p < 0 || p + w > slen(s) || slen(unit) != w) return false;
    return s.compare(static_cast<size_t>(p), static_cast<size_t>(w), unit) == 0;
}

}  // namespace

// Each pass moves the first base to the end, so "ACG" adds "CGA", "GAC" and then "ACG" itself. The
// loop stops at the first rotation already in the set, which happens early for a periodic unit
// such as "ATAT" or for a unit whose rotations are already there.
void add_unit_rotations(UnitSet& units, const std::string& unit) {
    std::string r = unit;
    for (size_t i = 0; i < unit.size(); ++i) {
        r = r.substr(1) + r[0];
        if (!units.insert(r).second) break;
    }
}

// The walk goes left one base at a time from the last unitlen bases. With unit "AC" and "GGACAC",
// the windows at 4, 3 and 2 pass and the one at 1 ("GA") fails, so the result is 4. -1 means the
// last window is not a rotation.
int tail_check(const std::string& seq, const UnitSet& units, int unitlen, int& last_num, std::string& last_unit) {
    last_num = 0;
    const int n = slen(seq);
    if (unitlen <= 0 || n < unitlen) return -1;
    int len = unitlen;
    while (len < n && rotation_at(units, seq, n - len, unitlen)) ++len;
    if (len == unitlen) return -1;
    last_unit = tail(seq, unitlen);
    // This counts exact copies of the final unit among the windows of the run.
    for (int i = len - 1; i >= unitlen && i > 0; --i)
        if (equal_at(seq, n - i, unitlen, last_unit)) ++last_num;
    return len - 1;
}

// last_unit is an input here. The result is the end of the rightmost exact copy of it in the
// leading run of rotations, or -1 when there is none.
int tail_check(const UnitSet& units, const std::string& seq, int unitlen, int& last_num, std::string& last_unit) {
    const int n = slen(seq);
    if (unitlen <= 0 || n < unitlen) return -1;
    last_num = 0;
    int lastEnd = -1;
    for (int pos = 0; pos + unitlen < n && rotation_at(units, seq, pos, unitlen); ++pos) {
        if (equal_at(seq, pos, unitlen, last_unit)) {
            ++last_num;
            lastEnd = pos + unitlen;
        }
    }
    return lastEnd;
}

int tail_check(const std::string& before, const UnitSet& units, int unit_len, int& expand_num1, std::string last_unit,
               int limit) {
    int result = 0;
    bool found = false;
    const int n = slen(before);
    // The first window ends on the first base past the flank. A run found starting inside the
    // flank gives a result longer than the growth.
    const int from = limit - unit_len + 1;
    if (from < 0 || unit_len <= 0) return 0;
    for (int i = from; i + unit_len <= n; ++i) {
        if (!rotation_at(units, before, i, unit_len)) continue;
        if (!found) {
            result = n - i;
            found = true;
        }
        if (equal_at(before, i, unit_len, last_unit)) ++expand_num1;
    }
    return result;
}

// Only exact copies of last_unit are sought, scanning leftward from the last base before the
// trailing `limit` flank bases. The result is the end of the rightmost copy, or 0.
int tail_check(const UnitSet& /*units*/, const std::string& after, int unit_len, int& expand_num2,
               std::string last_unit, int limit) {
    int result = 0;
    bool found = false;
    if (unit_len <= 0) return 0;
    for (int i = slen(after) - limit - 1; i >= 0; --i) {
        if (!equal_at(after, i, unit_len, last_unit)) continue;
        if (!found) {
            result = i + unit_len;
            found = true;
        }
        ++expand_num2;
    }
    return result;
}

int tail_checknolast(const UnitSet& units, const std::string& after, int unit_len, int& expand_num2,
                     std::string& last_unit, int limit) {
    int result = 0;
    bool found = false;
    if (unit_len <= 0) return 0;
    const int n = slen(after);
    for (int i = n - limit - 1; i >= 0; --i) {
        if (!rotation_at(units, after, i, unit_len)) continue;
        if (!found) {
            result = i + unit_len;
            found = true;
        }
        if (equal_at(after, i, unit_len, last_unit)) ++expand_num2;
        // The rightmost rotation found becomes the unit to count from when none was given.
        if (last_unit.empty()) last_unit = after.substr(static_cast<size_t>(i), static_cast<size_t>(unit_len));
    }
    // A window that reaches into the flank is cut back by one unit. With n=20, limit=8 and
    // unit_len=3, a hit at 11 gives 14, which becomes 11.
    if (result > n - limit) result -= unit_len;
    return result;
}

// This is true when a repeat break exists, false for pure repeat or for seq of at most unitlen
// bases. The final window is never tested.
bool Unit_check(const std::string& seq, const UnitSet& units, int unitlen) {
    if (unitlen <= 0) return false;
    for (int pos = 0; pos + unitlen < slen(seq); ++pos)
        if (!rotation_at(units, seq, pos, unitlen)) return true;
    return false;
}

int Multi_tail_check(const std::string& seq, const UnitSet& units, int unitlen) {
    const int n = slen(seq);
    if (unitlen <= 0 || n < unitlen) return -1;
    int len = unitlen;
    while (len < n && rotation_at(units, seq, n - len, unitlen)) ++len;
    return len == unitlen ? -1 : len - 1;
}

int Multi_tail_check(const std::string& seq, const UnitSet& units, int unitlen, int limit) {
    const int n = slen(seq);
    if (unitlen <= 0 || n < unitlen) return -1;
    int len = unitlen;
    while (len < n && rotation_at(units, seq, n - len, unitlen)) {
        ++len;
        // The run stops before reaching index limit, so at most n-limit-1 is returned.
        if (n - len == limit) break;
    }
    return len == unitlen ? -1 : len - 1;
}

int Multi_tail_check(const UnitSet& units, const std::string& seq, int unitlen, int limit) {
    const int n = slen(seq);
    if (unitlen <= 0 || n < unitlen) return -1;
    int pos = 0;
    while (pos < n - unitlen && rotation_at(units, seq, pos, unitlen)) {
        ++pos;
        if (pos == limit - unitlen) break;
    }
    // The value is the end of the last passing window. When the first window fails this gives
    // unitlen-1, not -1.
    return pos - 1 + unitlen;
}

int Multi_tail_check(const UnitSet& units, const std::string& seq, int unitlen) {
    const int n = slen(seq);
    if (unitlen <= 0 || n < unitlen) return -1;
    int pos = 0;
    while (pos < n - unitlen && rotation_at(units, seq, pos, unitlen)) ++pos;
    return pos - 1 + unitlen;
}

}  // namespace vorn
