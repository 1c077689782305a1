// Command-line options of tolme.
//
// Options are written "-name value" (value options) or "-name" (flags) and
// are matched by their whole name, so -tr, -trs and -trs2fasta are three
// different options. An unknown option, a missing value, an option given
// twice or an argument that is not an option is a command-line error.
#pragma once

#include "support/messages.h"

namespace tolme {

// Parses the arguments after the program name (argc - 1, argv + 1). Any
// earlier parse is forgotten.
void ProcessArgVect(int argc, char* argv[]);

// Whether the flag was given.
bool FlagOpt(const char* name);

// The option's value, or nullptr when it was not given.
const char* ValueOpt(const char* name);

// The option's value; a missing option is a command-line error.
const char* RequiredValueOpt(const char* name);

// Reports the error with the usage text on standard error and ends the
// process with status 1.
[[noreturn]] void CommandLineError(const char* fmt, ...) TOLME_PRINTF(1, 2);

// Prints the usage text on standard output.
void Usage();

}  // namespace tolme
