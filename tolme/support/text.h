// Small text and number helpers.
#pragma once

#include <cstdint>
#include <string>

namespace tolme {

// Number of buckets of the contig table; Hash(label) is below it.
constexpr int HASH_TABLE_SIZE = 17909;

// Splits text in place at runs of the separator (leading and trailing
// separators give no field). Stores at most n field pointers and returns the
// number of fields found, which may be larger than n.
int GetFields(char* text, char** fields, int n, char separator);

// Hash of a label, below HASH_TABLE_SIZE / below size (size >= 1). The whole
// string is hashed; callers that key on a cut label cut it first.
int Hash(const char* label);
int Hash(const char* label, int size);

// Smallest multiple of mult that is not below x + pad.
int64_t RoundUp(int64_t x, int64_t pad, int64_t mult);

// Number of positions shared by two inclusive intervals.
int Overlap(int from1, int to1, int from2, int to2);

// The label up to its first blank or tab.
std::string CutAtBlank(const char* label);

// Parses a whole decimal int (optional sign, no other text); false when the
// text is not one or lies outside [-INT_MAX, INT_MAX] (so that adding or
// subtracting 1 cannot overflow).
bool ParseInt(const char* text, int* value);

// Reads the family or pyramid number at the start of an attribute value:
// blanks or tabs in front are passed over, then decimal digits only (no
// sign), at most INT_MAX. Returns the text
// after the digits, or null when the value does not start with such a number.
const char* ReadIndex(const char* text, int* value);

// Whether an attribute value may end before c: at the end of the text, a
// blank, a tab or a ';'.
bool EndsAttrValue(char c);

// Reads up to n blank-separated decimal ints from the start of text, the way
// sscanf("%d %d ...") counts them: the number read, or -1 when the text holds
// nothing but white space. Values are clamped to [-INT_MAX, INT_MAX].
int ScanInts(const char* text, int* values, int n);

}  // namespace tolme
