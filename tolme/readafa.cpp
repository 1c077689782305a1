/*
 * Reads aligned FASTA one character at a time into a buffer sized from the file, skipping header
 * lines and whitespace. The endRow lambda checks that every row has the length of the first.
 */
#include "readafa.h"

#include <cctype>
#include <cstdint>

#include "support/files.h"
#include "support/mem.h"
#include "support/messages.h"

namespace tolme {

char* ReadAFA(FILE* f, int* columns, int* rows) {
    rewind(f);
    int64_t size = GetFileSize(f);
    // The file size bounds the letters kept; the extra byte holds the terminator.
    char* buf = static_cast<char*>(allocmem(ArrayBytes(size + 1, 1)));
    int64_t len = 0;
    int64_t rowStart = 0;
    int64_t firstLen = 0;
    int headers = 0;
    bool atLineStart = true;
    bool inHeader = false;

    auto endRow = [&]() {
        int64_t rowLen = len - rowStart;
        // endRow runs at each later header and once at end of file; the first row sets the length
        // every other row must match.
        if (headers == 1)
            firstLen = rowLen;
        else if (rowLen != firstLen)
            Quit("ReadAFA: sequence lengths differ %d %d", static_cast<int>(firstLen), static_cast<int>(rowLen));
        rowStart = len;
    };

    int c;
    while ((c = getc(f)) != EOF) {
        if (inHeader) {
            if (c == '\n') {
                inHeader = false;
                atLineStart = true;
            }
            continue;
        }
        // A '>' starts a header only at the start of a line; anywhere else it is kept as a letter.
        if (c == '>' && atLineStart) {
            if (headers > 0)
                endRow();
            else
                rowStart = len;  // letters before the first header belong to no row
            ++headers;
            inHeader = true;
            atLineStart = false;
            continue;
        }
        atLineStart = c == '\n';
        if (isspace(c)) continue;
        if (len >= size) Quit("ReadAFA: buffer too small");
        buf[len++] = static_cast<char>(c);
    }
    if (ferror(f)) Quit("ReadAFA: read error");
    if (headers > 0) endRow();
    // Example: two rows of 4 letters give len 8 = 4 * 2. A file with no header must hold no
    // letters, and then yields 0 columns and 0 rows.
    if (firstLen * headers != len || len > INT32_MAX) Quit("ReadAFA: Internal error");
    buf[len] = '\0';
    *columns = static_cast<int>(firstLen);
    *rows = headers;
    return buf;
}

char* ReadAFA(const char* name, int* columns, int* rows) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_ReadOnly);
    char* letters = ReadAFA(f, columns, rows);
    CloseStdioFile(f);
    return letters;
}

}  // namespace tolme
