// The contig file as darv (its -c) and vorn both read it: the header of a
// record, ">scaffold<id>_<index><TAB><N run>", and the numbering of a
// scaffold's records. darv must take a contig file exactly as vorn does (the
// same contigs in the same order, the same gap lengths) or refuse it in the
// same words, so both read it through these pieces.
#pragma once

#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace gapfill {

// Longest N run a contig header may give; vorn fills no longer gap.
constexpr int kMaxNRun = 100000000;

// A line as shown in a message: at most 80 characters.
inline std::string shown(const std::string& line) { return line.size() > 80 ? line.substr(0, 80) + "..." : line; }

// A decimal whole number written out in full: an optional sign (when
// `signedOk`), digits and nothing else, within [lo, hi].
inline bool whole_number(const std::string& s, bool signedOk, long long lo, long long hi, long long& v) {
    size_t i = 0;
    bool neg = false;
    if (signedOk && i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    if (i == s.size()) return false;
    long long x = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        x = x * 10 + (s[i] - '0');
        if (x > 100000000000LL) return false;  // far beyond any field's range
    }
    v = neg ? -x : x;
    return v >= lo && v <= hi;
}

// What is wrong with a sequence line: "" when it holds letters only (either
// case, IUPAC codes included), else the first other byte and its column. Any
// other byte (a blank, a digit, a TAB, a log line appended to the file) would
// be taken for a base.
inline std::string non_letter(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) continue;
        char byte[16];
        if (c >= 0x21 && c < 0x7f)
            std::snprintf(byte, sizeof byte, "'%c'", c);
        else
            std::snprintf(byte, sizeof byte, "the byte 0x%02X", static_cast<unsigned>(c));
        return std::string("the sequence line holds ") + byte + " at column " + std::to_string(i + 1) +
               ", which is not a letter";
    }
    return std::string();
}

struct ContigHeader {
    int scaf = 0;
    int index = 0;
    int front = 0;
};

// What is wrong with an N run given as `text`: the refusal of a contig
// header, also of a gap that darv would write into one.
inline std::string bad_n_run(const std::string& text) {
    return "has the N run length \"" + shown(text) + "\", which is not a whole number from 0 to " +
           std::to_string(kMaxNRun);
}

// Parses ">scaffold<id>_<index><TAB><N run>" (the nine characters in front of
// the id are not compared). Returns "" when the header is sound, else what is
// wrong with it; usPos and tabPos receive the positions of the first '_' and
// TAB (-1 when absent); `positional` tells whether the fault is one of where
// the '_' and the TAB stand or a negative N run, for which the two positions
// are shown.
inline std::string parse_contig_header(std::string line, ContigHeader& h, long long& usPos, long long& tabPos,
                                       bool& positional) {
    positional = true;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t us = line.find('_');
    const size_t tab = line.find('\t');
    usPos = us == std::string::npos ? -1 : static_cast<long long>(us);
    tabPos = tab == std::string::npos ? -1 : static_cast<long long>(tab);
    if (us == std::string::npos) return "has no '_' between the scaffold id and the contig index";
    if (tab == std::string::npos || tab < us) return "has no TAB after the contig index";
    positional = false;
    long long v = 0;
    const std::string id = us > 9 ? line.substr(9, us - 9) : std::string();
    if (!whole_number(id, false, 0, INT_MAX, v))
        return "has the scaffold id \"" + shown(id) + "\", which is not a whole number";
    h.scaf = static_cast<int>(v);
    const std::string index = line.substr(us + 1, tab - us - 1);
    if (!whole_number(index, false, 0, INT_MAX, v))
        return "has the contig index \"" + shown(index) + "\", which is not a whole number";
    h.index = static_cast<int>(v);
    const std::string front = line.substr(tab + 1);
    positional = whole_number(front, true, INT_MIN, -1, v);  // a negative N run
    if (!whole_number(front, false, 0, kMaxNRun, v)) return bad_n_run(front);
    h.front = static_cast<int>(v);
    return std::string();
}

// "Contig file <file>, line <n>: ", where a refusal of the contig file stands.
inline std::string contig_place(const std::string& file, long long lineNo) {
    return "Contig file " + file + ", line " + std::to_string(lineNo) + ": ";
}

// The refusal of a header that does not parse, `why` from parse_contig_header.
inline std::string bad_header(const std::string& file, long long lineNo, const std::string& line,
                              const std::string& why) {
    return contig_place(file, lineNo) + "the header \"" + shown(line) + "\" " + why + "\n";
}

// Where each contig record, (scaffold id, contig index), was met first.
using ContigLines = std::map<std::pair<int, int>, long long>;

// Enters the record of a parsed header. Returns "" when it is taken, else the
// refusal: scaffold ids begin at 1, and a record given twice would leave a
// contig slot empty and count a gap that does not exist.
inline std::string enter_contig_record(ContigLines& seen, const ContigHeader& h, const std::string& file,
                                       long long lineNo, const std::string& line) {
    if (h.scaf == 0)
        return contig_place(file, lineNo) + "the header \"" + shown(line) +
               "\" has the scaffold id 0; scaffold ids begin at 1\n";
    const auto first = seen.emplace(std::make_pair(h.scaf, h.index), lineNo);
    if (!first.second)
        return contig_place(file, lineNo) + "the header \"" + shown(line) + "\" repeats the contig " +
               std::to_string(h.scaf) + "_" + std::to_string(h.index) + " of line " +
               std::to_string(first.first->second) + "\n";
    return std::string();
}

// A scaffold's contigs are its records numbered 0, 1, 2, ...: a missing
// number would leave no place for the records after it, and the gap between
// its neighbours would be unknown. Returns the refusal naming the first
// number missing, "" when there is none.
inline std::string numbering_hole(const std::string& file, const ContigLines& seen) {
    int scaf = 0;
    int expected = 0;
    for (const auto& kv : seen) {
        if (kv.first.first != scaf) {
            scaf = kv.first.first;
            expected = 0;
        }
        if (kv.first.second != expected)
            return contig_place(file, kv.second) + "scaffold " + std::to_string(scaf) + " has no contig " +
                   std::to_string(expected) + " before its contig " + std::to_string(kv.first.second) +
                   " (contig records must be numbered from 0 without a hole)\n";
        ++expected;
    }
    return std::string();
}

}  // namespace gapfill
