// The files a darv run writes: the gap read file, and with -s the contig and
// contig position files, and the per-gap summary.
//
// Two things must never happen to them. One output must not be written over
// another file of the run, whatever symbolic links lie between the names
// (dangling ones included: opening a dangling link for writing creates the
// file it points to). And a run that is refused must leave the outputs of an
// earlier run as they were, also when the refusal shows only while the read
// files are read. So every output of a run is written into a temporary file
// beside the file its name leads to, and the temporary files are renamed over
// those files only once the whole run has succeeded; a run that ends early
// (die) removes them. Links stay links: the file at the end of the chain is
// replaced.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace darv {

// The file that writing to a name would create or write: the name with every
// symbolic link followed to its end, a dangling last link included.
struct OutputTarget {
    // When `found`, the absolute path without links of that file. Otherwise
    // the name itself: it leads nowhere (a folder that is not there, a loop
    // of links), or it is a descriptor of the process (/dev/stdout).
    std::string path;
    bool found = false;
    bool exists = false;  // st holds the file's stat
    struct stat st {};
};
OutputTarget output_target(const std::string& name);

// True when the two lead to one file: the same path, or the same device and
// inode (hard links).
bool same_target(const OutputTarget& a, const OutputTarget& b);

// Makes `name` an output of the run: from here on open_output writes it into
// a temporary file that commit_outputs puts in place.
void stage_output(const std::string& name);

// Opens `name` for writing, empty. A staged name that leads to a regular file
// or to none yet gets a new temporary file beside that file (in its folder,
// so that the rename stays on one file system), with the mode of the file it
// will replace; any other name is opened itself: one that leads to a device
// or FIFO (which keeps nothing to spare), a descriptor of the process, and
// one that leads nowhere (which cannot be opened either). Returns "" when
// open, otherwise why not.
std::string open_output(std::ofstream& out, const std::string& name);

// open_output, or "<message><name>" and "<name>: <why>" on standard error and
// the end of the run with status 1.
void open_output_or_die(std::ofstream& out, const std::string& name, const char* message);

// Renames every temporary file over the file its output leads to. The
// streams must be closed (and checked) before. A rename that fails ends the
// run with status 1.
void commit_outputs();

// Removes the temporary files not yet put in place and forgets the staged
// names. die() calls it, so that no way out of a refused run leaves one
// behind; a thread that ends the run while another does waits until the
// files are gone.
void discard_outputs() noexcept;

}  // namespace darv
