/*
 * Holds GFF records in one growable array, each owning its strings, and builds two indexes over
 * them. FromFile empties the set and adds every record of the file with copied strings. MakeGLIX
 * derives each label's length and global offset from the records, and MakeIIX, which needs that
 * index, files each record's 0-based span under its record number. Free releases the strings, the
 * array and both indexes.
 */
#include "gffset.h"

#include "glix.h"
#include "support/iix.h"
#include "support/mem.h"
#include "support/messages.h"
#include "support/text.h"

namespace tolme {

namespace {
constexpr int GROW_RECORDS = 4096;
}

GFFSet::GFFSet() = default;

GFFSet::~GFFSet() { Free(); }

void GFFSet::Free() {
    for (int i = 0; i < m_RecordCount; ++i) FreeGFFStrings(m_Recs[i]);
    freemem(m_Recs);
    delete m_GLIX;
    delete m_IIX;
    m_Recs = nullptr;
    m_RecordCount = 0;
    m_BufferSize = 0;
    m_GLIX = nullptr;
    m_IIX = nullptr;
}

void GFFSet::FromFile(FILE* f) {
    Free();
    GFFRecord2 rec;
    while (GetNextGFFRecord(f, rec)) {
        SaveGFFStrings(rec);
        Add(rec);
    }
}

void GFFSet::Add(const GFFRecord2& rec) {
    if (m_RecordCount > m_BufferSize) Quit("GFFSet::Add, m_RecordCount > m_BufferSize");
    if (m_RecordCount == m_BufferSize) {
        // Capacity grows 4096 records at a time: 0, 4096, 8192.
        m_BufferSize += GROW_RECORDS;
        m_Recs = static_cast<GFFRecord2*>(reallocmem(m_Recs, ArrayBytes(m_BufferSize, sizeof(GFFRecord2))));
    }
    m_Recs[m_RecordCount++] = rec;
}

GFFRecord2* GFFSet::Get(int i) {
    if (i < 0 || i >= m_RecordCount) Quit("GFFRecord::Get(%d) out of range %d", i, m_RecordCount);
    return &m_Recs[i];
}

const GFFRecord2* GFFSet::Get(int i) const {
    if (i < 0 || i >= m_RecordCount) Quit("GFFRecord::Get(%d) out of range %d", i, m_RecordCount);
    return &m_Recs[i];
}

void GFFSet::MakeGLIX() {
    GLIX* glix = new GLIX;
    glix->Init(0, HASH_TABLE_SIZE);
    glix->FromGFFSet(*this);
    m_GLIX = glix;
}

void GFFSet::MakeIIX() {
    if (m_GLIX == nullptr) Quit("GFFSet::MakeIIX: the label index has not been made (MakeGLIX)");
    delete m_IIX;
    m_IIX = new IIX;
    m_IIX->Init(m_GLIX->GetGlobalLength(), 10000);
    m_IIX->m_GLIX = m_GLIX;
    for (int i = 0; i < m_RecordCount; ++i) {
        const GFFRecord2& rec = m_Recs[i];
        // GFF positions are 1-based and inclusive, so Start - 1 and End - 1 give the 0-based span,
        // and i leads a lookup back to m_Recs.
        m_IIX->AddLocal(rec.SeqName, rec.Start - 1, rec.End - 1, i);
    }
}

}  // namespace tolme
