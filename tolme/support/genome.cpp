/*
 * Turns a multi-FASTA file into one global sequence laid out by the contig table. The contigs are
 * first read by the FILE* form of ReadMFA and checked one by one, then registered, globalized and
 * mapped; only after that does ContigToGlobal give each contig its place, so the letters are
 * copied last.
 */
#include "support/genome.h"

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "contigs.h"
#include "support/files.h"
#include "support/mem.h"
#include "support/messages.h"

namespace tolme {

int SeqLengthQ = 0;
int SeqLengthT = 0;
int* ContigMapQ = nullptr;
int* ContigMapT = nullptr;
ContigData* ContigsQ = nullptr;
ContigData* ContigsT = nullptr;
int ContigCountQ = 0;
int ContigCountT = 0;
int k = 0;
bool FilterComp = false;

namespace {
// Every byte starts at -1 and only the eight letters get a code, the case folded by i % 4: 'g'
// sits at index 6 of the string, so it gets 6 % 4 = 2, the same as 'G'.
constexpr std::array<int, 256> MakeLetterCodes() {
    std::array<int, 256> t{};
    for (int& x : t) x = -1;
    const char letters[] = "ACGTacgt";
    for (int i = 0; i < 8; ++i) t[static_cast<unsigned char>(letters[i])] = i % 4;
    return t;
}
}  // namespace

std::array<int, 256> CharToLetter = MakeLetterCodes();

char* ReadMFA(const char* name, int* length) {
    FILE* f = OpenStdioFile(name, FILEIO_MODE_ReadOnly);
    int fileLength = 0;
    ContigData* contigs = nullptr;
    int count = 0;
    char* fileSeq = ReadMFA(f, &fileLength, &contigs, &count);
    CloseStdioFile(f);

    std::set<std::string> seen;
    for (int i = 0; i < count; ++i) {
        // The set sees each label before AddContig does, so a second contig with a label stops the
        // run before that label is registered twice.
        if (!seen.insert(contigs[i].Label).second) Quit("Duplicate contig label %s in %s", contigs[i].Label, name);
        // The contig table takes no empty or oversized contig; say which record it is.
        if (contigs[i].Length < 1 || contigs[i].Length > MAX_CONTIG_LENGTH)
            Quit("GlobalizeContigs, insane length %d: contig \"%s\", record %d of %s", contigs[i].Length,
                 contigs[i].Label, contigs[i].Index + 1, name);
        AddContig(contigs[i].Label, 0, contigs[i].Length);
    }
    // With no contigs, the table is never globalized or mapped and the result is an empty string
    // of one terminating byte.
    int globalLength = count > 0 ? GlobalizeContigs() : 0;
    if (count > 0) MakeContigMap();

    // The contig table lays the contigs out in its own order; move every
    // contig's letters to the start the table gave it.
    char* seq = static_cast<char*>(allocmem(ArrayBytes(static_cast<long long>(globalLength) + 1, 1)));
    // Positions that no contig covers keep this 'N'; contigs[i].From is where the contig sits in
    // the file's sequence, not in the global one.
    memset(seq, 'N', static_cast<size_t>(globalLength));
    seq[globalLength] = '\0';
    for (int i = 0; i < count; ++i) {
        int from = ContigToGlobal(0, contigs[i].Label);
        memcpy(seq + from, fileSeq + contigs[i].From, static_cast<size_t>(contigs[i].Length));
    }
    freemem(fileSeq);
    FreeContigData(contigs, count);
    *length = globalLength;
    return seq;
}

}  // namespace tolme
