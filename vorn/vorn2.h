// The vorn driver (command line, start-up, statistics) and the gap worker that
// fills the gaps of one scaffold after another, with the small text helpers
// that the fill strategies share.
#pragma once

#include <map>
#include <string>

#include "gap.h"

namespace vorn {

// Shared scaffold iterator, advanced under myMutex by the workers.
extern std::map<int, int>::iterator scafidItr;

int vorn_main(int argc, char** argv);
// Sets the configuration from the arguments after the program name; returns
// the index of the first argument it did not take. -h and --help show the
// usage text (status 0); an unlisted option is named and shows it (status 1).
int mGetOptions(int rgc, char** rgv);
// Writes the usage text with the current settings to standard output and ends
// the program with `status`.
[[noreturn]] void usage(int status = 1);
void itostr(char* buf, int value);

// Thread body; threadId_p points to the worker's 0-based number.
void* fill_gap_by_type(void* threadId_p);

std::string get_scaffold_seq(std::map<int, std::string>& gap_id_seq, Scaf& scaffold);
std::string ToLow(const std::string& seq);
void ToUp(std::string& seq);
int ScreenReads(const std::string& Gapread);
int n_num(const std::string& seq);
void set_tmp_read(std::string& tmp1, std::string& tmp2, const std::string& contig1, const std::string& contig2,
                  int tmplen);

}  // namespace vorn
