#include "main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/commands.h"
#include "support/familyfiles.h"
#include "support/files.h"
#include "support/messages.h"
#include "support/options.h"
#include "tanmotif2fasta.h"
#include "trs2fasta.h"

namespace tolme {

const char* g_ProcessName = "tolme2";
bool g_Quiet = false;

namespace {

struct Command {
    const char* option;
    void (*run)();
};

// In the order in which they are looked for: the first one given runs.
const Command kCommands[] = {
    {"trs", TRS},
    {"tan", Tan},
    {"tr", TR},
    {"trs2fasta", TRS2Fasta},
    {"tanmotif2fasta", Tanmotif2Fasta},
    {"cons", Cons},
    {"annot", Annot},
    {"annotedge", AnnotEdge},
};

}  // namespace

int Main(int argc, char* argv[]) {
    if (argc < 1 || argv[0] == nullptr) CommandLineError("No command specified");
    g_ProcessName = argv[0];
    ProcessArgVect(argc - 1, argv + 1);
    // An empty file or directory name would put the outputs in / (an empty
    // -path) or fail later without saying which option it came from.
    const char* const named[] = {"log", "seq", "path"};
    for (const char* option : named) {
        const char* value = ValueOpt(option);
        if (value != nullptr && *value == '\0')
            CommandLineError("Invalid -%s \"\", expected a %s name", option,
                             strcmp(option, "path") == 0 ? "directory" : "file");
    }
    for (const Command& c : kCommands) {
        const char* value = ValueOpt(c.option);
        if (value != nullptr && *value == '\0') CommandLineError("Invalid -%s \"\", expected a file name", c.option);
    }
    // The log is opened (truncated) first of all outputs: it must not be an input.
    if (const char* log = ValueOpt("log")) CheckOutputFile(log, "The log file given with -log");
    CheckLogIsNoFamilyFile();
    SetLog();
    g_Quiet = FlagOpt("quiet");

    for (int i = 0; i < argc; ++i) Log("%s ", argv[i]);
    Log("\n");

    const Command* run = nullptr;
    for (const Command& c : kCommands) {
        if (ValueOpt(c.option) == nullptr) continue;
        // One command runs, the first in the order above; any other given
        // is said to be left out rather than dropped in silence.
        if (run == nullptr)
            run = &c;
        else
            Warning("The command -%s is ignored: one command runs at a time, here -%s", c.option, run->option);
    }
    if (run != nullptr) {
        run->run();
        return 0;
    }
    if (FlagOpt("help")) {
        Usage();
        exit(0);
    }
    if (FlagOpt("version")) {
        fprintf(stderr, "TOLME v1.0\n");
        exit(0);
    }
    CommandLineError("No command specified");
}

}  // namespace tolme
