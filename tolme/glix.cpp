/*
 * Maps sequence labels to lengths and to offsets on one global coordinate line. Init makes the
 * hash table; Add, Insert or AddToIndex make entries, with Add raising a label's length to its
 * highest position + 1. AssignOffsets lays the entries end to end in bucket order, and
 * MakeGlobalToLocalIndex then fills one bin per 1024 global positions, which GlobalToSeq and
 * GlobalToSeqPadded need; LocalToGlobal needs only the offsets. FromGFFSet and FromGFFFile run the
 * Add and AssignOffsets steps over GFF records.
 */
#include "glix.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "gff2.h"
#include "gffset.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

GLIX::GLIX() = default;

GLIX::~GLIX() {}

void GLIX::Free() {}

void GLIX::Init(int pad, int hashTableSize) {
    if (hashTableSize < 1) Quit("GLIX::Init: invalid hash table size %d", hashTableSize);
    if (pad < 0) Quit("GLIX::Init: invalid pad %d", pad);
    m_Pad = pad;
    m_HashTableSize = hashTableSize;
    m_HashTable = static_cast<GLIXEntry**>(allocmem(ArrayBytes(hashTableSize, sizeof(GLIXEntry*))));
    for (int i = 0; i < hashTableSize; ++i) m_HashTable[i] = nullptr;
}

int GLIX::Bucket(const char* label) const {
    // Every lookup and insertion passes here, so using a GLIX before Init ends the program.
    if (m_HashTable == nullptr) Quit("GLIX::Init not called");
    return Hash(label, m_HashTableSize);
}

GLIXEntry* GLIX::NewEntry(const char* label, int length) {
    int b = Bucket(label);
    if (length < 0) Quit("GLIX: invalid length %d of %s", length, label);
    GLIXEntry* e = static_cast<GLIXEntry*>(allocmem(sizeof(GLIXEntry)));
    e->Label = strsave(label);
    e->Length = length;
    e->PaddedLength = 0;
    e->Offset = 0;
    e->Next = m_HashTable[b];
    m_HashTable[b] = e;
    ++m_SeqCount;
    return e;
}

GLIXEntry* GLIX::SeqIndexLookup(const char* label) const {
    for (GLIXEntry* e = m_HashTable[Bucket(label)]; e != nullptr; e = e->Next)
        if (strcmp(e->Label, label) == 0) return e;
    return nullptr;
}

// A record ending at 0 gives the position -1: its label gets an entry of
// Length 0 (no bin), as a label seen with no position yet.
void GLIX::Add(const char* label, int pos) {
    // INT_MAX is refused so that pos + 1 cannot overflow. Example: records of c1 ending at 500 and
    // then 300 give Add(499) and Add(299), leaving Length 500.
    if (pos < -1 || pos == INT_MAX) Quit("GLIX::Add: invalid position %d of %s", pos, label);
    GLIXEntry* e = SeqIndexLookup(label);
    if (e == nullptr)
        NewEntry(label, pos + 1);
    else if (pos + 1 > e->Length)
        e->Length = pos + 1;
}

// No duplicate check, unlike Insert: a second entry of a label sits at the head of the bucket and
// hides the older one from lookups.
GLIXEntry* GLIX::AddToIndex(const char* label, int length) { return NewEntry(label, length); }

void GLIX::Insert(const char* label, int offset, int length) {
    if (SeqIndexLookup(label) != nullptr) Quit("Duplicate sequence label %s", label);
    GLIXEntry* e = NewEntry(label, length);
    // The given offset holds only until AssignOffsets, which overwrites the offset of every entry.
    e->Offset = offset;
}

void GLIX::AssignOffsets() {
    if (m_HashTable == nullptr) Quit("GLIX::Init not called");
    int64_t a = 0;
    for (int b = 0; b < m_HashTableSize; ++b) {
        for (GLIXEntry* e = m_HashTable[b]; e != nullptr; e = e->Next) {
            // The next offset is RoundUp(a + Length, m_Pad, 1024) and must be a multiple of 1024
            // for MakeGlobalToLocalIndex; PaddedLength is the whole span up to it, padding
            // included.
            int64_t c = RoundUp(a + e->Length, m_Pad, 1024);
            if (c > INT_MAX) Quit("GLIX: global length exceeds %d", INT_MAX);
            e->Offset = static_cast<int>(a);
            e->PaddedLength = static_cast<int>(c - a);
            a = c;
        }
    }
    m_GlobalLength = static_cast<int>(a);
}

int GLIX::FromGFFSet(const GFFSet& set) {
    for (int i = 0; i < set.m_RecordCount; ++i) {
        const GFFRecord2& rec = set.m_Recs[i];
        // A label's Length becomes its largest End, since the 1-based inclusive End n covers
        // 0-based position n - 1.
        Add(rec.SeqName, rec.End - 1);
    }
    AssignOffsets();
    return set.m_RecordCount;
}

int GLIX::FromGFFFile(FILE* f) {
    int count = 0;
    GFFRecord2 rec;
    while (GetNextGFFRecord(f, rec)) {
        Add(rec.SeqName, rec.End - 1);
        if (HasTargetAttrs(rec.Attrs)) {
            char name[GFF_TARGET_NAME_BUFFER];
            int tstart = 0;
            int tend = 0;
            ParseTargetAttrs(rec.Attrs, name, sizeof name, &tstart, &tend);
            // Target names get entries too, sized by their end, so both sides of a hit can be
            // mapped.
            Add(name, tend - 1);
        }
        ++count;
    }
    AssignOffsets();
    return count;
}

void GLIX::MakeGlobalToLocalIndex() {
    if (m_GlobalLength % 1024 != 0) Quit("MakeGlobalToLocalIndex: expects rounded size");
    int bins = m_GlobalLength / 1024;
    m_GlobalToLocal = static_cast<GLIXEntry**>(allocmem(ArrayBytes(bins, sizeof(GLIXEntry*))));
    for (int i = 0; i < bins; ++i) m_GlobalToLocal[i] = nullptr;
    // Without a hash table the bins stay empty and every later GlobalToSeq quits.
    if (m_HashTable == nullptr) return;
    for (int b = 0; b < m_HashTableSize; ++b) {
        for (GLIXEntry* e = m_HashTable[b]; e != nullptr; e = e->Next) {
            if (e->Offset % 1024 != 0) Quit("MakeGlobalToLocalIndex: expected rounded contig from");
            // Bins cover only positions below Length, not the padding; labels of Length 0 get
            // none.
            if (e->Length < 1) continue;
            int64_t first = e->Offset / 1024;
            int64_t last = (static_cast<int64_t>(e->Offset) + e->Length - 1) / 1024;
            if (e->Offset < 0 || last >= bins)
                Quit("MakeGlobalToLocalIndex: label %s lies outside the global length", e->Label);
            for (int64_t i = first; i <= last; ++i) {
                if (m_GlobalToLocal[i] != nullptr) Quit("MakeGlobalToLocalIndex: overlap error");
                m_GlobalToLocal[i] = e;
            }
        }
    }
}

const char* GLIX::GlobalToSeqImpl(int pos, int* local, bool padded) const {
    if (pos < 0 || pos >= m_GlobalLength) Quit("GlobalToSeqPos: invalid pos");
    if (m_GlobalToLocal == nullptr) Quit("GLIX::MakeGlobalToLocalIndex not called");
    // Padded lookups accept padding only in a bin the label's sequence reaches: for a label at 0
    // with Length 1000 and PaddedLength 2048, pos 1010 gives local 1010 when padded but quits
    // unpadded, and pos 1500 quits both ways since bin 1 is empty.
    const GLIXEntry* e = m_GlobalToLocal[pos / 1024];
    if (e == nullptr) Quit("GlobalToSeqPos: doesn't map");
    int64_t l = static_cast<int64_t>(pos) - e->Offset;
    int64_t limit = padded ? e->PaddedLength : e->Length;
    if (l < 0 || l >= limit) Quit("GlobalToSeqPos: out of bounds");
    *local = static_cast<int>(l);
    return e->Label;
}

const char* GLIX::GlobalToSeq(int pos, int* local) const { return GlobalToSeqImpl(pos, local, false); }

const char* GLIX::GlobalToSeqPadded(int pos, int* local) const { return GlobalToSeqImpl(pos, local, true); }

int GLIX::LocalToGlobal(const char* label, int local) const {
    const GLIXEntry* e = SeqIndexLookup(label);
    if (e == nullptr) Quit("ContigToGlobal: contig not found (%s)", label);
    int64_t g = static_cast<int64_t>(e->Offset) + local;
    // The bound is Length, not PaddedLength, so padding positions are refused.
    if (local < 0 || local >= e->Length || g > INT_MAX) Quit("ContigToGlobal: out of bounds");
    return static_cast<int>(g);
}

int GLIX::LocalToGlobalNoFail(const char* label, int local) const {
    const GLIXEntry* e = SeqIndexLookup(label);
    // Same mapping as LocalToGlobal, but -1 instead of ending the program.
    if (e == nullptr || local < 0 || local >= e->Length) return -1;
    int64_t g = static_cast<int64_t>(e->Offset) + local;
    return g > INT_MAX ? -1 : static_cast<int>(g);
}

int GLIX::GetSeqLength(const char* label) const {
    const GLIXEntry* e = SeqIndexLookup(label);
    if (e == nullptr) Quit("Label not found %s", label);
    return e->Length;
}

int GLIX::GetSeqOffset(const char* label) const {
    const GLIXEntry* e = SeqIndexLookup(label);
    if (e == nullptr) Quit("Label not found %s", label);
    return e->Offset;
}

void GLIX::LogMe() const {
    Log("m_SeqCount=%d\n", m_SeqCount);
    Log("               Label      Length     Hash\n");
    Log("--------------------  ----------  -------\n");
    int listed = 0;
    for (int b = 0; m_HashTable != nullptr && b < m_HashTableSize; ++b) {
        for (const GLIXEntry* e = m_HashTable[b]; e != nullptr; e = e->Next) {
            Log("%20.20s  %10d  %7d\n", e->Label, e->Length, b);
            ++listed;
        }
    }
    // Logs a mismatch between the entries walked and the count of entries made.
    if (listed != m_SeqCount) Log("\n**** ERROR ****   Count=%d\n", listed);
}

}  // namespace tolme
