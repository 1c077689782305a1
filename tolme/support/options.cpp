/*
 * Parses the command line once into two tables, option values keyed by name and a set of given
 * flags, which FlagOpt, ValueOpt and RequiredValueOpt then read. Every argument is looked up by
 * its whole name in the fixed option table. That table also says whether the option takes a value,
 * and asking for an option as the wrong kind ends the program. ProcessArgVect must run before any
 * lookup and clears both tables first. Command-line errors print the usage text and leave with
 * status 1 through _exit.
 */
#include "support/options.h"

#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace tolme {

namespace {

struct OptionDef {
    const char* name;
    bool takesValue;
};

// Both the parser and the accessors scan this table linearly, so a name missing here is rejected
// everywhere.
const OptionDef kOptions[] = {
    {"trs", true},         {"tan", true},    {"tr", true},    {"trs2fasta", true},
    {"tanmotif2fasta", true}, {"cons", true}, {"annot", true}, {"annotedge", true},
    {"seq", true},         {"path", true},   {"maxfam", true}, {"prefix", true},
    {"log", true},         {"help", false},  {"version", false}, {"quiet", false},
};

// Exact strcmp match, so "tr" never finds "trs". Returns a pointer into the static table, or null
// for an unknown name.
const OptionDef* FindOption(const char* name) {
    for (const OptionDef& d : kOptions)
        if (strcmp(d.name, name) == 0) return &d;
    return nullptr;
}

std::map<std::string, std::string> g_Values;
std::set<std::string> g_Flags;

const char kUsage[] =
    "tolme v1.0: repeat-family analysis\n"
    "\n"
    "Family export:\n"
    "  tolme -trs2fasta <trs.gff> -seq <genome.fa> [-path <dir>] [-maxfam <n>] [-prefix <text>]\n"
    "  tolme -tanmotif2fasta <motif.gff> -seq <genome.fa> [-path <dir>] [-maxfam <n>] [-prefix <text>]\n"
    "\n"
    "  -path    directory of the family files (default .)\n"
    "  -maxfam  most members written per family (default 16)\n"
    "  -prefix  text put in front of every FASTA label\n"
    "\n"
    "The commands -trs, -tan, -tr, -cons, -annot and -annotedge are not part of\n"
    "this build.\n"
    "\n"
    "General options:\n"
    "  -log <file>  write a log\n"
    "  -quiet       no progress messages\n"
    "  -help        this text\n"
    "  -version     program version\n";

void UsageTo(FILE* f) { fputs(kUsage, f); }

}  // namespace

void ProcessArgVect(int argc, char* argv[]) {
    g_Values.clear();
    g_Flags.clear();
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" or a word without a leading '-' is rejected, so a value can only appear right
        // after its option.
        if (arg[0] != '-' || arg[1] == '\0') CommandLineError("Invalid argument '%s'", arg);
        const char* name = arg + 1;
        const OptionDef* def = FindOption(name);
        if (def == nullptr) CommandLineError("Unknown option -%s", name);
        // The check covers both tables, so "-quiet -quiet" or "-seq a -seq b" stops here.
        if (g_Values.count(name) != 0 || g_Flags.count(name) != 0)
            CommandLineError("Option -%s given more than once", name);
        if (!def->takesValue) {
            g_Flags.insert(name);
            continue;
        }
        // The next word is taken as the value even when it starts with '-', so "-log -quiet"
        // stores "-quiet" as the log name. Only an option in the last position lacks a value.
        if (i + 1 >= argc) CommandLineError("Missing value for option -%s", name);
        g_Values[name] = argv[++i];
    }
}

bool FlagOpt(const char* name) {
    const OptionDef* def = FindOption(name);
    // Asking for an unknown name, or for a value option as a flag, is a programming error, so it
    // goes to Quit and not to CommandLineError.
    if (def == nullptr || def->takesValue) Quit("FlagOpt: no flag named %s", name);
    return g_Flags.count(name) != 0;
}

const char* ValueOpt(const char* name) {
    const OptionDef* def = FindOption(name);
    if (def == nullptr || !def->takesValue) Quit("ValueOpt: no value option named %s", name);
    auto it = g_Values.find(name);
    // The pointer comes from the string stored in g_Values and is released when the next
    // ProcessArgVect clears the map.
    return it == g_Values.end() ? nullptr : it->second.c_str();
}

const char* RequiredValueOpt(const char* name) {
    const char* value = ValueOpt(name);
    if (value == nullptr) CommandLineError("Missing required option -%s", name);
    return value;
}

void CommandLineError(const char* fmt, ...) {
    // stdout is flushed first so earlier output comes before the error. fflush(nullptr) is needed
    // because _exit skips the usual flushing of streams at exit.
    fflush(stdout);
    fputs("\nCommand line error: ", stderr);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputs("\n\n", stderr);
    UsageTo(stderr);
    fflush(nullptr);
    _exit(1);
}

void Usage() { UsageTo(stdout); }

}  // namespace tolme
