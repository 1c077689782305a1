// Tandem-motif files: GFF "tandemmotif" records with a "Pyramid N"
// attribute naming the motif family.
#pragma once

namespace tolme {

struct MotifRecord {
    char* Label;
    int From;  // 0-based
    int To;    // 0-based, inclusive
    int PyramidIndex;
};

// Reads every "tandemmotif" record of the file, in file order.
MotifRecord* ReadMotif(const char* name, int* count);

// Releases an array returned by ReadMotif.
void FreeMotifs(MotifRecord* motifs, int count);

}  // namespace tolme
