// Tandem-motif files: GFF "tandemmotif" records with a "Pyramid N"
// attribute naming the motif family.
#pragma once

namespace tolme {

struct MotifRecord {
    char* Label;
    int From;  // 0-based
    int To;    // 0-based, inclusive
    int PyramidIndex;
    int Line;  // GFF line of the record, named in messages
};

// Reads every "tandemmotif" record of the file, in file order. A record whose
// start or end lies below 1 ends the program, naming the file and the line:
// it lies outside every sequence (and its length might not even be a number
// of the int range). So does a record without "Pyramid N", N a number of
// digits alone (it names the family's file) ending the attribute value.
MotifRecord* ReadMotif(const char* name, int* count);

// Releases an array returned by ReadMotif.
void FreeMotifs(MotifRecord* motifs, int count);

}  // namespace tolme
