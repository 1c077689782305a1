// Running out of memory: every allocation that fails, on the main thread or
// on a worker, ends the run with status 1 and a line naming what could not be
// allocated.
//
// Each thread keeps a note of what it is allocating for (the file being
// loaded, the gap being filled). The note holds only pointers to texts that
// outlive it and a number, so setting it and writing it allocate nothing.
#pragma once

#include <istream>
#include <string>

#include "line_input.h"

namespace vorn {

using gapfill::getline_checked;

// Sets the calling thread's note: `what`, then `number` unless it is
// negative, then `file` in brackets unless it is null.
void memory_use(const char* what, long long number = -1, const char* file = nullptr);

// Writes "Cannot allocate " + `structure` (when given, followed by " of ") +
// the thread's note + `detail` (when given) + "\n" on standard error.
void write_memory_use(const char* structure, const char* detail = nullptr);

// "Out of memory!", the naming line, then die(1) (flushing the worker's
// files when threadId is a worker's).
[[noreturn]] void out_of_memory(const char* structure, int threadId = -1);

// Makes a std::bad_alloc that no handler catches (one thrown through a
// noexcept function or out of a thread) end the run as out_of_memory does,
// instead of aborting.
void end_on_uncaught_bad_alloc();

}  // namespace vorn
