// Pieces shared by the two family-export commands.
#pragma once

#include <cstdio>
#include <string>

#include "support/files.h"
#include "support/messages.h"

namespace tolme {

// Longest family file name (path and name part).
constexpr int FAM_FILE_NAME_MAX = 252;

struct ExportOptions {
    const char* path;    // -path, default "."
    int maxfam;          // -maxfam, default 16
    const char* prefix;  // -prefix, null when not given
};

// Reads -path, -maxfam and -prefix; a -maxfam that is not a whole number of
// at least 0 is a command-line error.
ExportOptions GetExportOptions();

// Writes path followed by the name part into buf (FAM_FILE_NAME_MAX + 1
// bytes); ends the program with "Path name too long" when the two do not fit.
void JoinFamFileName(char* buf, const char* path, const char* part);

// Opens a family file for writing.
FILE* OpenFamilyFile(const char* name);

// Global start of the member [From, To] of a contig; From must lie in the
// contig, and To too unless it is below From (the member then has no letter).
int MemberStart(const char* label, int From, int To);

// printf-style formatting into a string of the needed size.
std::string Format(const char* fmt, ...) TOLME_PRINTF(1, 2);

}  // namespace tolme
