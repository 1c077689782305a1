// A growable set of GFF records read from a file, with the label index
// (GLIX) and interval index (IIX) made over them.
#pragma once

#include <cstdio>

#include "gff2.h"

namespace tolme {

class GLIX;
class IIX;

class GFFSet {
public:
    GFFSet();
    virtual ~GFFSet();
    GFFSet(const GFFSet&) = delete;
    GFFSet& operator=(const GFFSet&) = delete;

    // Replaces the contents by every record of the file (own string copies).
    void FromFile(FILE* f);
    // Appends a copy of the record; its strings are taken over, not copied.
    void Add(const GFFRecord2& rec);
    GFFRecord2* Get(int i);
    const GFFRecord2* Get(int i) const;
    // New label index over the records (a previous one stays alive: an IIX
    // may still point at it).
    void MakeGLIX();
    // New interval index over the records; needs the label index.
    void MakeIIX();
    // Releases the records' strings, the array and both indexes.
    void Free();

    GFFRecord2* m_Recs = nullptr;
    int m_RecordCount = 0;
    int m_BufferSize = 0;  // capacity in records
    GLIX* m_GLIX = nullptr;
    IIX* m_IIX = nullptr;
};

}  // namespace tolme
