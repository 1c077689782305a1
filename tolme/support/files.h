// File helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tolme {

enum FILEIO_MODE { FILEIO_MODE_ReadOnly = 1, FILEIO_MODE_WriteOnly = 3 };

// Opens a file for reading (mode 1) or writing (mode 3); never null. A
// directory is refused by name.
FILE* OpenStdioFile(const char* name, int mode);

// Closes a file (null is ignored); a write error that shows up on closing
// ends the program, so a short output file is never reported as success.
void CloseStdioFile(FILE* f);

// Size of an open file in bytes; the file position is kept. A file whose size
// cannot be read (a pipe, a device) ends the program naming the file.
int64_t GetFileSize(FILE* f);

// Whether two paths name one file (the same text, or the same file reached
// through another name or a link).
bool SameFile(const char* a, const char* b);

// Where a write to an output file lands once every symbolic link on the way
// is followed, chains and dangling links included (a dangling link is
// written through: its target is created).
struct OutputTarget {
    std::string path;  // the file written, with its directories resolved
    std::string key;   // the same for two names exactly when their writes land in one file
    int error;         // errno that opening it for writing would meet (a loop of links, a missing or
                       // read-only directory, a directory or read-only file at the end); 0 if none
};

// Follows `name` as a write to it would, without changing anything.
OutputTarget ResolveOutput(const char* name);

// Ends the program with status 1 when the output file `output` is one of the
// run's input files (the values of -seq and of the command options) or, for
// any output but the log itself, the log file. `role` begins the message,
// e.g. "The log file given with -log".
void CheckOutputFile(const char* output, const char* role);

}  // namespace tolme
