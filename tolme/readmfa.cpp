/*
 * Reads a multi-FASTA stream into one global sequence plus a contig table. SeqBuffer is a growable
 * letter buffer, first sized from the file size plus a padding reserve. ReadMFA streams the file
 * in 64 KiB chunks through a small state machine (inHeader, atLineStart, open). It gathers header
 * text, opens a contig when the header line ends, and on the next '>' closes the contig and
 * appends the N padding. The table is copied into an allocmem array that FreeContigData releases,
 * and the by-name overload also builds the bin-to-contig map with MakeContigMap.
 */
#include "readmfa.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "makecontigmap.h"
#include "support/files.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

namespace {

// Room for the padding runs between contigs, on top of the file's own size.
constexpr int64_t PADDING_RESERVE = 10240000;

class SeqBuffer {
public:
    // Capacity is at least 1 so that the doubling in Append can grow it; the extra byte holds the
    // NUL that Release writes.
    explicit SeqBuffer(int64_t capacity) : cap_(capacity < 1 ? 1 : capacity) {
        data_ = static_cast<char*>(allocmem(ArrayBytes(cap_ + 1, 1)));
    }
    ~SeqBuffer() { freemem(data_); }
    SeqBuffer(const SeqBuffer&) = delete;
    SeqBuffer& operator=(const SeqBuffer&) = delete;

    void Append(char c, int64_t n = 1) {
        // The length is kept within int range because Length returns an int and contig positions
        // are ints.
        if (len_ + n > INT_MAX) Quit("ReadMFA: sequence longer than %d letters", INT_MAX);
        if (len_ + n > cap_) {
            // Many short contigs need more padding than reserved: grow
            // instead of giving up on the genome.
            while (len_ + n > cap_) cap_ *= 2;
            // Doubling example: cap 100, len 90, n 1100 gives 200, 400, 800 and then 1600, the
            // first value that fits 1190.
            data_ = static_cast<char*>(reallocmem(data_, ArrayBytes(cap_ + 1, 1)));
        }
        memset(data_ + len_, c, static_cast<size_t>(n));
        len_ += n;
    }
    int Length() const { return static_cast<int>(len_); }
    // Hands the buffer to the caller, who frees it with freemem; afterwards data_ is null, so
    // Append must not follow.
    char* Release() {
        data_[len_] = '\0';
        char* d = data_;
        data_ = nullptr;
        return d;
    }

private:
    char* data_ = nullptr;
    int64_t len_ = 0;
    int64_t cap_;
};

}  // namespace

char* ReadMFA(FILE* f, int* length, ContigData** contigs, int* count) {
    rewind(f);
    SeqBuffer seq(GetFileSize(f) + PADDING_RESERVE);
    std::vector<ContigData> table;
    table.reserve(128);
    std::string name;
    bool atLineStart = true;
    bool inHeader = false;
    bool open = false;  // a contig has been started and not yet closed

    // The length is every letter appended since From, so this must run before the padding is
    // appended or the N run would count as part of the contig.
    auto closeContig = [&]() {
        ContigData& c = table.back();
        c.Length = seq.Length() - c.From;
        open = false;
    };
    auto startContig = [&]() {
        // Padding always ends on a multiple of 1024, and the first contig starts at 0 because
        // letters before the first header end the program.
        if (seq.Length() % 1024 != 0) Quit("ReadMFA logic error");
        ContigData c;
        c.From = seq.Length();
        c.Length = 0;
        c.Index = static_cast<int>(table.size());
        // The label is the header up to its first blank; carriage returns were already left out of
        // name.
        c.Label = strsave(CutAtBlank(name.c_str()).c_str());
        table.push_back(c);
        open = true;
        inHeader = false;
    };

    char chunk[65536];
    size_t got;
    // State lives outside the chunk loop, so a header or line split across two reads is still
    // joined.
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            char c = chunk[i];
            if (inHeader) {
                if (c == '\n') {
                    startContig();
                    atLineStart = true;
                } else if (c != '\r') {
                    name.push_back(c);
                }
                continue;
            }
            // '>' opens a header only at a line start; anywhere else it is stored as a sequence
            // letter.
            if (c == '>' && atLineStart) {
                if (open) {
                    closeContig();
                    // Padding example: length 3000 leaves 952, so n is 72 and the next contig
                    // starts at 3072. Length 2040 leaves 1016, so n is 8, below 50, becomes 1032,
                    // and again ends at 3072.
                    int n = 1024 - seq.Length() % 1024;
                    if (n < 50) n += 1024;
                    seq.Append('N', n);
                } else if (seq.Length() > 0) {
                    Quit("ReadMFA: sequence letters before the first '>' header");
                }
                inHeader = true;
                name.clear();
                atLineStart = false;
                continue;
            }
            atLineStart = c == '\n';
            if (!isspace(static_cast<unsigned char>(c))) seq.Append(c);
        }
    }
    if (ferror(f)) Quit("Stream error");
    // A last header with no newline still opens a contig, which closeContig then gives length 0.
    if (inHeader) startContig();
    if (open) closeContig();

    // With no contig the array has zero entries and nothing is copied.
    ContigData* out = static_cast<ContigData*>(allocmem(ArrayBytes(static_cast<long long>(table.size()), sizeof(ContigData))));
    if (!table.empty()) memcpy(out, table.data(), table.size() * sizeof(ContigData));
    *contigs = out;
    *count = static_cast<int>(table.size());
    *length = seq.Length();
    return seq.Release();
}

char* ReadMFA(const char* name, int* length, ContigData** contigs, int* count, int** indexMap) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_ReadOnly);
    char* seq = ReadMFA(f, length, contigs, count);
    *indexMap = MakeContigMap(*contigs, *count);
    CloseStdioFile(f);
    return seq;
}

void LogContigs(const ContigData* contigs, int count) {
    Log(" Index                 Label         From       Length\n");
    Log("------  --------------------  -----------  -----------\n");
    for (int i = 0; i < count; ++i) {
        const ContigData& c = contigs[i];
        Log("%6d  %20.20s  %11d  %11d", c.Index, c.Label, c.From, c.Length);
        // Flags any contig that does not start on a 1024 boundary, with its bin and offset.
        if (c.From % 1024 != 0) Log("  Bin %d Remainder %d", c.From / 1024, c.From % 1024);
        Log("\n");
    }
}

void FreeContigData(ContigData* contigs, int count) {
    // A null table is accepted so that callers can free unconditionally.
    if (contigs == nullptr) return;
    for (int i = 0; i < count; ++i) freemem(contigs[i].Label);
    freemem(contigs);
}

}  // namespace tolme
