// Sequence search and overlap primitives: pattern search by six methods, seeded
// ungapped overlaps between reads and contig edges, best overlap by identity
// profile, and local alignment of two contig edges. Every function is a pure
// function of its arguments (and of Method, Min_overlap, false_ratio and
// Match_ratio), writes only to standard error and is safe to call from all
// workers at once. Positions are 0-based; -1 means not found.
#pragma once

#include <string>
#include <vector>

namespace vorn {

// ---- pattern search ----
// Methods: 0 Simple, 1 BM3, 2 KMP, 3 KMP2 (heuristic, can miss), 4 Wash
// (approximate vote), 5 BM4; below 0 gives -1; 6 or more ends the process.
int string_match(const std::string& patt, const std::string& str, int method);
std::vector<int> PattNum(const std::string& patt, const std::string& str);
int Simple(const std::string& patt, const std::string& str, int type);  // type 1: last occurrence
int BM3(const std::string& patt, const std::string& str);
int BM4(const std::string& patt, const std::string& str);
int KMP(const std::string& patt, const std::string& str);
int KMP2(const std::string& patt, const std::string& str);
int Wash(const std::string& patt, const std::string& str);
int GetLast(const std::string& patt, const std::string& str);
int GetMaxdis(const std::string& patt, const std::string& str, int pattpos);
int KMPSearch(const std::string& targetSeq, const std::string& subSeq);
void GetNextValue(const std::string& subSeq, std::vector<int>& next);

// Search helpers that no fill step calls, kept as part of the module.
int over_posit(const std::string& patt, const std::string& str);
int BM_match(const std::string& patt, const std::string& str);
int CharLen(const char* Text);
void SetPrefix(const char* Pattern, int* prefix);
int KMP(const char* Text, int pos, const char* Pattern);
char Tod(char ch);
void seq2array(const std::string& str, int* A, int* T, int* G, int* C);

// ---- seeded overlaps ----
// Signed overlap of str2 against str1: + when str2 reaches beyond str1's end
// (or ends there and starts at or before str1's start), - when str2 ends first
// (or ends there and starts inside str1), 0 for none.
int overlap(const std::string& str1, const std::string& str2, int method, double match_ratio);
// Length by which str2 continues str1, 0 for none.
int forward_overlap(const std::string& str1, const std::string& str2, int method, double match_ratio);
int overlap_before_len(const std::string& before, const std::string& str, int method, int& before_len,
                       double match_ratio);
int overlap_after_len(const std::string& str, const std::string& after, int method, int& after_len,
                      double match_ratio);
double GetMatchRatio(const std::string& read1, const std::string& read2, int over);
int overlap2(const std::string& str1, const std::string& str2, int method, int& before_len, int& after_len);

// ---- identity profile and contig-edge alignment ----
// Overlap of read_a's end with read_b's start chosen from the identity
// profile, returned as (length - Min); negative means rejected.
int align_connect(const std::string& read_a, const std::string& read_b, int Min);
int align_connect(const std::string& read_a, const std::string& read_b, int Min, int Max);
// Like the first form with its own identity threshold; no fill step uses it.
int align_connect_ratio(const std::string& read_a, const std::string& read_b, int Min, double match_ratio);
int get_max(const double* value, int size, double match_ratio, double dif);

bool overlap_ctg_edge(const std::string& ctg1, const std::string& ctg2, int& over1, int& over2, int& containing);
bool overlap_ctg_edge2(const std::string& ctg1, const std::string& ctg2, int method, int& over1, int& over2);

void local_aligning(const std::string& seq_i, const std::string& seq_j, std::string& align_i, std::string& align_j,
                    int& max_score, int& align_i_start, int& align_j_start, int& align_i_end, int& align_j_end);
void get_max_score(int sub_score, int gapi_score, int gapj_score, int& max_score, int& direction);
void locate_max_score(const std::vector<int>& DPscore, int& pos_i, int& pos_j, long long j_size, int& final_score);
void trace_back(const std::vector<int>& DPdirect, const std::vector<int>& DPscore, const std::string& seq_i,
                const std::string& seq_j, std::string& align_i, std::string& align_j, int pos_i, int pos_j,
                long long j_size, int& align_i_start, int& align_j_start);

}  // namespace vorn
