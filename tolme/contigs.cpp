/*
 * Keeps one table of contigs, hashed by label, and maps positions between each contig and a single
 * global line. Contigs enter through AddContig or AddContigPos; GlobalizeContigs then gives each
 * its global start, or SetSeqLength sets the length directly. MakeContigMap fills one bin per 1024
 * global positions, and only after that does GlobalToContig work; ContigToGlobal and ContigLength
 * need only the starts. The table, bin map and length are file-wide state that ClearContigs
 * empties.
 */
#include "contigs.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

namespace {

// Static storage, so every bucket starts as an empty list.
ContigEntry* g_Buckets[HASH_TABLE_SIZE];
int SeqLength = 0;
std::vector<ContigEntry*> ContigMap;  // one entry per 1024 global positions

ContigEntry* NewEntry(const std::string& label, int from, int length) {
    ContigEntry* e = static_cast<ContigEntry*>(allocmem(sizeof(ContigEntry)));
    e->From = from;
    e->Length = length;
    e->Label = strsave(label.c_str());
    int bucket = Hash(e->Label);
    // New entries go at the head of their bucket, so GlobalizeContigs lays out a bucket's latest
    // contig first.
    e->Next = g_Buckets[bucket];
    g_Buckets[bucket] = e;
    return e;
}

ContigEntry* Find(const std::string& label) {
    for (ContigEntry* e = g_Buckets[Hash(label.c_str())]; e != nullptr; e = e->Next)
        if (label == e->Label) return e;
    return nullptr;
}

}  // namespace

void AddContig(const char* label, int from, int length) { NewEntry(CutAtBlank(label), from, length); }

void AddContigPos(const char* label, int pos) {
    // Positions are 0-based, so pos + 1 stays within MAX_CONTIG_LENGTH and cannot overflow.
    if (pos < 0 || pos >= MAX_CONTIG_LENGTH) Quit("AddContigPos: invalid position %d", pos);
    std::string key = CutAtBlank(label);
    ContigEntry* e = Find(key);
    if (e == nullptr)
        NewEntry(key, 0, pos + 1);
    else if (pos + 1 > e->Length)
        e->Length = pos + 1;
}

int GlobalizeContigs() {
    int64_t a = 0;
    for (ContigEntry* bucket : g_Buckets) {
        for (ContigEntry* e = bucket; e != nullptr; e = e->Next) {
            if (e->Length < 1 || e->Length > MAX_CONTIG_LENGTH) Quit("GlobalizeContigs, insane length %d", e->Length);
            e->From = static_cast<int>(a);
            a += e->Length;
            // Rounds each end up to the next multiple of 1024: a contig of Length 1500 at 0 ends
            // at 1500, so the next one starts at 2048.
            if (a % 1024 != 0) a = (a / 1024 + 1) * 1024;
            if (a % 1024 != 0) Quit("Dumb mistake rounding contig");
            // Checked after rounding and in 64 bits, so every stored start and the total fit an
            // int.
            if (a > INT_MAX) Quit("GlobalizeContigs: genome longer than %d positions", INT_MAX);
        }
    }
    SeqLength = static_cast<int>(a);
    return SeqLength;
}

void SetSeqLength(int n) { SeqLength = n; }

void MakeContigMap() {
    if (SeqLength < 0 || SeqLength % 1024 != 0) Quit("MakeContigMap: expects rounded size");
    ContigMap.assign(static_cast<size_t>(SeqLength / 1024), nullptr);
    for (ContigEntry* bucket : g_Buckets) {
        for (ContigEntry* e = bucket; e != nullptr; e = e->Next) {
            if (e->From % 1024 != 0) Quit("MakeContigMap: expected rounded contig from");
            // Entries of Length below 1 get no bin; GlobalizeContigs refuses them, but a table
            // sized with SetSeqLength can still hold one.
            if (e->Length < 1) continue;
            int64_t first = e->From / 1024;
            // Bins cover the contig's own positions only: From 2048 with Length 1500 gives bins 2
            // and 3, as 3547 / 1024 = 3.
            int64_t last = (static_cast<int64_t>(e->From) + e->Length - 1) / 1024;
            if (e->From < 0 || last >= static_cast<int64_t>(ContigMap.size()))
                Quit("MakeContigMap: contig %s lies outside the sequence", e->Label);
            for (int64_t b = first; b <= last; ++b) {
                if (ContigMap[static_cast<size_t>(b)] != nullptr) Quit("MakeContigMap: overlap error");
                ContigMap[static_cast<size_t>(b)] = e;
            }
        }
    }
}

const char* GlobalToContig(int pos, int* local) {
    if (pos < 0 || pos >= SeqLength) Quit("GlobalToContig: invalid pos");
    size_t bin = static_cast<size_t>(pos / 1024);
    // A bin with no contig ends the program, and so does a position in the padding after a
    // contig's end: for a contig at 0 of Length 1500, pos 1600 finds it in bin 1 but lies beyond
    // its length.
    if (bin >= ContigMap.size() || ContigMap[bin] == nullptr) Quit("GlobalToContig: doesn't map");
    const ContigEntry* e = ContigMap[bin];
    int64_t l = static_cast<int64_t>(pos) - e->From;
    if (l < 0 || l >= e->Length) Quit("GlobalToContig: out of bounds");
    *local = static_cast<int>(l);
    return e->Label;
}

// The label is looked up as given: "c1 desc" is not the contig "c1".
int ContigToGlobal(int local, const char* label) {
    const ContigEntry* e = Find(label);
    if (e == nullptr) Quit("ContigToGlobal: contig not found (%s)", label);
    if (local < 0 || local >= e->Length) Quit("ContigToGlobal: out of bounds");
    int64_t g = static_cast<int64_t>(e->From) + local;
    if (g > INT_MAX) Quit("ContigToGlobal: out of bounds");
    return static_cast<int>(g);
}

int ContigLength(const char* label) {
    const ContigEntry* e = Find(label);
    return e != nullptr ? e->Length : -1;
}

void LogContigs() {
    Log("               Label    Hash         Pos     Length\n");
    Log("--------------------  ------  ---------- ----------\n");
    for (int bucket = 0; bucket < HASH_TABLE_SIZE; ++bucket) {
        for (const ContigEntry* e = g_Buckets[bucket]; e != nullptr; e = e->Next) {
            Log("%20.20s  %6d  %10d  %10d", e->Label, bucket, e->From, e->Length);
            int h = Hash(e->Label);
            if (h != bucket) Log(" ** Hash=%d", h);
            Log("\n");
        }
    }
}

void ClearContigs() {
    for (ContigEntry*& bucket : g_Buckets) {
        while (bucket != nullptr) {
            ContigEntry* next = bucket->Next;
            // Labels are the entries' own copies and are released before the entry itself.
            freemem(bucket->Label);
            freemem(bucket);
            bucket = next;
        }
    }
    ContigMap.clear();
    // Gives back the bin map's memory instead of only emptying it.
    ContigMap.shrink_to_fit();
    SeqLength = 0;
}

}  // namespace tolme
