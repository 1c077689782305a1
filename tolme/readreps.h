// Repeat annotation files: GFF "repeat" records with a "Repeat" attribute
// "name class from to left" (consensus positions, "." when not known).
#pragma once

namespace tolme {

struct RepData {
    char* SeqName;
    int From;  // 0-based
    int To;    // 0-based, inclusive
    char* RepeatName;
    char* RepeatClass;
    int RepeatFrom;  // 0-based start in the consensus, -1 when not given
    int RepeatTo;    // 0-based end in the consensus, -1 when not given
    int RepeatLeft;  // consensus bases after RepeatTo, -1 when not given
    bool Rev;
};

// Reads every "repeat" record of the file, in file order.
RepData* ReadReps(const char* name, int* count);

// Fills the repeat fields from the value of a Repeat attribute (split in
// place); it must have exactly 5 fields.
void ParseRepeat(char* text, RepData& rep);

// Releases an array returned by ReadReps.
void FreeReps(RepData* reps, int count);

}  // namespace tolme
