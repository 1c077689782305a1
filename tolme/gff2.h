// GFF lines of tolme: nine tab-separated columns (name, source, feature,
// start, end, score, strand, frame, attributes), start and end 1-based and
// inclusive; "#" starts a comment line and ends the attribute text.
#pragma once

#include <cstdio>

namespace tolme {

class GLIX;

constexpr int GFF_LINE_BUFFER = 1024;  // a line of at most 1023 characters with its line end
constexpr int GFF_FIELD_MAX = 128;
constexpr int GFF_TARGET_NAME_BUFFER = 129;

struct GFFRecord2 {
    char* SeqName;
    char* Source;
    char* Feature;
    int Start;  // 1-based
    int End;    // 1-based, inclusive
    float Score;
    char Strand;
    int Frame;  // -1 for "."
    char* Attrs;
};

// An alignment hit in global coordinates, 0-based and inclusive.
struct HitData {
    int QueryFrom;
    int QueryTo;
    int TargetFrom;
    int TargetTo;
    bool Rev;
};

// Reads the next record; false at end of file. The four strings point into
// the reader's one line buffer and stay valid until the next call (see
// SaveGFFStrings). A last line without a line end is accepted; the rest of
// an over-long comment line is skipped.
bool GetNextGFFRecord(FILE* f, GFFRecord2& rec);

void WriteGFFRecord(FILE* f, const GFFRecord2& rec);

// Replace the four strings by heap copies / release those copies.
void SaveGFFStrings(GFFRecord2& rec);
void FreeGFFStrings(GFFRecord2& rec);

// Fills a "hit" record from a hit; the attribute text ("Target name start
// end") goes into buf, which has room for bufSize bytes. The record's name
// points into the GLIX, its attributes into buf.
void HitToGFFRecord(const GLIX& glix, const HitData& hit, GFFRecord2& rec, char* buf, int bufSize);

// Fills a hit from a "hit" record.
void GFFRecordToHit(const GLIX& glix, const GFFRecord2& rec, HitData& hit);

bool HasTargetAttrs(const char* attrs);
void ParseTargetAttrs(const char* attrs, char* name, int nameBufferSize, int* start, int* end);
void ParsePilesAttrs(const char* attrs, int* pile1, int* pile2);
void ParsePyramidAttrs(const char* attrs, int* pyramid);
void ParseBandClustAttrs(const char* attrs, int* bandClust);

}  // namespace tolme
