// File helpers.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tolme {

enum FILEIO_MODE { FILEIO_MODE_ReadOnly = 1, FILEIO_MODE_WriteOnly = 3 };

// Opens a file for reading (mode 1) or writing (mode 3); never null.
FILE* OpenStdioFile(const char* name, int mode);

// Closes a file (null is ignored); a write error that shows up on closing
// ends the program, so a short output file is never reported as success.
void CloseStdioFile(FILE* f);

// Size of an open file in bytes; the file position is kept.
int64_t GetFileSize(FILE* f);

}  // namespace tolme
