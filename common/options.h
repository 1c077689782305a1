// Command-line options, shared by darv and vorn: the number values and the
// words a refused argument is named with. Statuses stay each program's own.
//
// A number value: the whole text must be the number: "25x", "abc", "" and a leading blank are
// refused, and so is a value outside the variable's range (no wrap-around, no
// saturation) or one that is not finite. Each parser returns nullptr and sets
// `out` when the text is a value, else what the text is not, for the
// program's own refusal: Option -<letter>: "<text>" is not <what>.
#pragma once

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace gapfill {

inline const char* parse_int_option(const char* text, int& out) {
    errno = 0;
    char* end = nullptr;
    const long long x = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || std::isspace(static_cast<unsigned char>(*text))) return "a whole number";
    if (errno == ERANGE || x < INT_MIN || x > INT_MAX) return "a whole number in the range of an int";
    out = static_cast<int>(x);
    return nullptr;
}

// Sizes are written as digits only: strtoull would take "-5" as 2^64 - 5.
inline const char* parse_size_option(const char* text, std::uint64_t& out) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long x = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || !std::isdigit(static_cast<unsigned char>(*text)))
        return "a whole number from 0";
    if (errno == ERANGE) return "a whole number in the range of 64 bits";
    out = static_cast<std::uint64_t>(x);
    return nullptr;
}

inline const char* parse_real_option(const char* text, double& out) {
    char* end = nullptr;
    const double x = std::strtod(text, &end);
    if (end == text || *end != '\0' || std::isspace(static_cast<unsigned char>(*text))) return "a number";
    if (!std::isfinite(x)) return "a finite number";
    out = x;
    return nullptr;
}

// An option letter the program does not know, and a word where an option
// was expected (a file name without its option, a value given twice), are
// named in the refusal.
inline void write_unknown_option(std::ostream& err, const char* arg) { err << "Unknown option \"" << arg << "\"\n"; }

inline void write_stray_argument(std::ostream& err, const char* arg) {
    err << "The argument \"" << arg << "\" is no option: each option is '-' and a letter, followed by its value\n";
}

// -h (whatever follows the letter, as with every option) and --help.
inline bool asks_for_help(const char* arg) {
    return (arg[0] == '-' && arg[1] == 'h') || std::strcmp(arg, "--help") == 0;
}

}  // namespace gapfill
