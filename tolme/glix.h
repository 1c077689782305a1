// Sequence-label index: every label named in a set of GFF records laid end
// to end on one global coordinate line, each starting on a multiple of 1024,
// with lookups both ways between a label's local positions and the global
// line.
//
// A GLIX allocates its hash table, entries and bin table and never releases
// them (its destructor and Free do nothing); labels are stored and compared
// whole.
#pragma once

#include <cstdio>

namespace tolme {

class GFFSet;

struct GLIXEntry {
    char* Label;        // own copy
    int Length;         // highest local position seen + 1
    int PaddedLength;   // distance to the next label's offset
    int Offset;         // global start
    GLIXEntry* Next;    // chain in the bucket
};

class GLIX {
public:
    GLIX();
    virtual ~GLIX();
    GLIX(const GLIX&) = delete;
    GLIX& operator=(const GLIX&) = delete;

    void Init(int pad, int hashTableSize);
    void Free();

    void Add(const char* label, int pos);
    GLIXEntry* AddToIndex(const char* label, int length);
    void Insert(const char* label, int offset, int length);
    void AssignOffsets();
    int FromGFFSet(const GFFSet& set);
    int FromGFFFile(FILE* f);
    void MakeGlobalToLocalIndex();

    const char* GlobalToSeq(int pos, int* local) const;
    const char* GlobalToSeqPadded(int pos, int* local) const;
    int LocalToGlobal(const char* label, int local) const;
    int LocalToGlobalNoFail(const char* label, int local) const;

    GLIXEntry* SeqIndexLookup(const char* label) const;
    int GetSeqLength(const char* label) const;
    int GetSeqOffset(const char* label) const;
    int GetGlobalLength() const { return m_GlobalLength; }
    int GetSeqCount() const { return m_SeqCount; }

    void LogMe() const;

private:
    GLIXEntry* NewEntry(const char* label, int length);
    int Bucket(const char* label) const;
    const char* GlobalToSeqImpl(int pos, int* local, bool padded) const;

    GLIXEntry** m_HashTable = nullptr;
    GLIXEntry** m_GlobalToLocal = nullptr;  // one entry per 1024 global positions
    int m_SeqCount = 0;
    int m_HashTableSize = 0;
    int m_GlobalLength = 0;
    int m_Pad = 0;
};

}  // namespace tolme
