// Read walks over the overlap matrix of one block: the choice of the next read
// of a filtered walk, the filtered walks from either flank, and the greedy
// largest-overlap walks. A walk turns the matrix into a ReadPath (read indexes
// in which consecutive reads overlap); the votes turn paths into sequence.
//
// The walks change the block they work on: a walk that backtracks or changes a
// node sets the cell of the abandoned edge to 0, and `forward` rewrites the pos
// of the second read of its path. Later walks of the same block see both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gap.h"
#include "matrix.h"

namespace vorn {

using ReadPath = std::vector<int>;

// The gap length a block's reads give: the pos of the last read (the right
// flank where the block has one); 0 for no reads.
inline int gap_size_of(const BlockReads& reads) { return reads.empty() ? 0 : reads.back().pos; }
// Walks take at most num counted steps; this bounds the uncounted ones too,
// so that a malformed block cannot run away.
inline long long step_bound(int num) { return 4LL * num * num + 64; }

// ---- next-read choice of the filtered walks ----
// Each returns the next read, or -1 to refuse. `accept` is thinned in place;
// `jum` is the walk's step mode (1 at the start, 0 once the path is long, 2
// returned when the max step was taken); `changenode` asks the walk to go back
// one read; `clean` is handed to the exact-overlap cleaning.
int get_last(int start, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int& jum, bool& changenode,
             bool& clean, int threadId);
int get_first(int end, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int& jum, bool& changenode,
              bool& clean, int threadId);
// The chooser of the continued reverse walk: candidates that agree with
// drop_seq, the sequence already built from the left, are set aside.
int get_first(int end, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int& jum, bool& changenode,
              std::string& drop_seq, bool cycled, bool& clean, int threadId);

// ---- filtered walks ----
bool Vecfind(const std::vector<int>& starts, int start);
// Left to right from read `pos`; returns whether the walk ended for lack of a
// next read. `cycled`: a read was met twice; `ER`: the start read has no candidate.
bool forward(BlockReads& reads, std::vector<int>& starts, OverlapMatrix& matrix, uint16_t num, int pos, int type,
             bool& cycled, bool& ER, int threadId);
// Right to left from read `pos`; the path is in right-to-left order.
bool reward(BlockReads& reads, std::vector<int>& ends, OverlapMatrix& matrix, uint16_t num, int pos, int type, bool& ER,
            int threadId);
// The continued reverse walk, run after a sequence was built from the left.
void reward(BlockReads& reads, std::vector<int>& ends, OverlapMatrix& matrix, uint16_t num, int pos, int type,
            std::string& drop_seq, bool cycled, int threadId);

// ---- greedy largest-overlap walks ----
int get_last_max(int start, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int threadId);
int get_first_max(int end, std::vector<int>& accept, BlockReads& reads, OverlapMatrix matrix, int threadId);
void forwardmax(std::vector<int>& starts, BlockReads& reads, OverlapMatrix& matrix, uint16_t num, int pos, int type,
                int threadId);
// The path is in right-to-left order; callers turn it with reverse_vector.
void rewardmax(std::vector<int>& ends, BlockReads& reads, OverlapMatrix& matrix, uint16_t num, int pos, int type,
               int threadId);
// Start read of a block without flanks: the read with the most partners.
int GetMax(OverlapMatrix matrix, uint16_t num);

// Choosers with a fixed acceptance rule on ECUTOFF; no walk uses them.
bool check_max_forward(int start, int last, const std::vector<int>& accept, OverlapMatrix matrix);
bool check_max_reward(int end, int first, const std::vector<int>& accept, OverlapMatrix matrix);
int get_last_max(int start, std::vector<int>& accept, OverlapMatrix matrix);
int get_first_max(int end, std::vector<int>& accept, OverlapMatrix matrix);

// The final acceptance rules of the choosers, on the candidates left and the
// share of them that contradict the choice (both reverse choosers share one).
namespace walk_rules {
bool forward_final_accept(int size, double ratio);
bool reward_final_accept(int size, double ratio);
}  // namespace walk_rules

}  // namespace vorn
