#include "support/files.h"

#include <cerrno>
#include <cstring>

#include "support/messages.h"

namespace tolme {

FILE* OpenStdioFile(const char* name, int mode) {
    const char* how = nullptr;
    if (mode == FILEIO_MODE_ReadOnly)
        how = "rb";
    else if (mode == FILEIO_MODE_WriteOnly)
        how = "wb";
    else
        Quit("OpenStdioFile: invalid mode %d", mode);
    FILE* f = fopen(name, how);
    if (f == nullptr)
        Quit("Cannot open %s for %s, errno=%d %s", name,
             mode == FILEIO_MODE_ReadOnly ? "reading" : "writing", errno, strerror(errno));
    return f;
}

void CloseStdioFile(FILE* f) {
    if (f == nullptr) return;
    bool bad = fflush(f) != 0 || ferror(f) != 0;
    int err = errno;
    if (fclose(f) != 0 && !bad) {
        bad = true;
        err = errno;
    }
    if (bad) Quit("Error writing file, errno=%d %s", err, strerror(err));
}

int64_t GetFileSize(FILE* f) {
    long pos = ftell(f);
    if (pos < 0 || fseek(f, 0, SEEK_END) != 0) Quit("GetFileSize: cannot seek, errno=%d %s", errno, strerror(errno));
    long size = ftell(f);
    if (size < 0 || fseek(f, pos, SEEK_SET) != 0)
        Quit("GetFileSize: cannot seek, errno=%d %s", errno, strerror(errno));
    return size;
}

}  // namespace tolme
