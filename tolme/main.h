// Command entry of tolme.
#pragma once

namespace tolme {

// The program's name ("tolme2" until Main sets it to argv[0]).
extern const char* g_ProcessName;
// Whether -quiet was given.
extern bool g_Quiet;

// Sets up options and the log and runs exactly one command: the first of
// -trs, -tan, -tr, -trs2fasta, -tanmotif2fasta, -cons, -annot, -annotedge
// that is given. Without one, -help prints the usage (status 0), -version
// the version (status 0); otherwise the usage is printed and the status is 1.
int Main(int argc, char* argv[]);

}  // namespace tolme
