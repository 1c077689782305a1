// darv's k-mer hash set: open addressing with linear probing, keyed by the
// 2-bit code of a k-mer, remembering where each k-mer was first met and
// whether it was met again. Filled by one thread before the workers start,
// then only read (by all workers at once, without locks).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace darv {

// One slot, 16 bytes. The contig is named by its number over the whole
// assembly (scaffolds in order, contigs in order within each), which the set's
// contig table turns back into scaffold and contig index; the second word
// holds the k-mer's start in its low 31 bits and the unique mark in its top
// bit. Build slots with make_entity and read them with the accessors below.
struct Entity {
    std::uint64_t bitSeq = 0;       // k-mer code; the key
    std::uint32_t contigId = 0;     // contig of the first sighting, numbered over the assembly
    std::uint32_t startUnique = 0;  // start (low 31 bits), unique mark (top bit)
};
static_assert(sizeof(Entity) == 16, "a k-mer slot is 16 bytes");

constexpr std::uint32_t kUniqueBit = 0x80000000u;
// Largest k-mer start a slot holds.
constexpr std::uint32_t kMaxStartPos = 0x7fffffffu;
// Most contigs the index can number, and the longest contig it takes (every
// start of a longer one would not fit kMaxStartPos).
constexpr std::uint64_t kMaxIndexContigs = std::uint64_t(1) << 32;
constexpr std::uint64_t kMaxIndexContigLen = (std::uint64_t(1) << 31) - 1;

// A slot; startPos must not exceed kMaxStartPos (the limit check before
// indexing guarantees it).
inline Entity make_entity(std::uint64_t code, std::uint32_t contigId, std::uint32_t startPos, bool unique) {
    Entity e;
    e.bitSeq = code;
    e.contigId = contigId;
    e.startUnique = (startPos & kMaxStartPos) | (unique ? kUniqueBit : 0u);
    return e;
}
// 0-based start of the k-mer in its contig.
inline std::uint32_t start_pos(const Entity& e) { return e.startUnique & kMaxStartPos; }
// 1 while the k-mer has been met once, 0 from its second sighting on.
inline std::uint32_t is_unique(const Entity& e) { return e.startUnique >> 31; }
inline void clear_unique(Entity& e) { e.startUnique &= kMaxStartPos; }

// Where a contig number of the index lies in the assembly model.
struct ContigRef {
    std::uint32_t scaffoldNum = 0;  // scaffold index
    std::uint32_t contigNum = 0;    // contig index in that scaffold
};

// Why an assembly of `contigs` contigs whose longest has `longestContig`
// bases cannot be indexed, or "" when it can.
std::string index_limit_message(std::uint64_t contigs, std::uint64_t longestContig);

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A bit summary of the unique keys of a filled set. Most k-mers a read is
// searched by are not in the set at all (half the reads lie on the other
// strand), and each such miss would otherwise reach into the large slot
// table; the summary answers most of them from a few megabytes. It never
// turns away a unique key; a key it lets through is settled by the table.
struct UniqueFilter {
    std::vector<std::uint64_t> words;  // a power of two of them; empty = not built
};

struct HashSet {
    std::uint32_t e_size = sizeof(Entity);  // bytes of one slot
    std::uint64_t size = 0;                 // slots, an odd number accepted by is_prime
    std::uint64_t count = 0;                // filled slots
    std::uint64_t count_conflict = 0;       // probe steps of insertions right after a growth
    std::uint64_t max = 0;                  // fill limit, always below size
    float load_factor = 0.75f;
    std::uint64_t iter_ptr = 0;
    // size + 1 slots: slot `size` stays all zero and is the answer for a miss,
    // so a caller reading it sees unique 0 without a separate test.
    std::unique_ptr<Entity[], FreeDeleter> array;
    std::unique_ptr<std::uint8_t[], FreeDeleter> nul_flag;  // bit set = slot filled
    std::unique_ptr<std::uint8_t[], FreeDeleter> del_flag;  // bit set = slot deleted
    // contigId -> scaffold and contig index; filled by the indexing pass.
    std::vector<ContigRef> contigs;
    // Built by build_unique_filter once the set is filled. An addition, a
    // deletion or a growth drops it; cleared unique marks leave it a
    // superset, which stays exact.
    UniqueFilter uniqueFilter;
};

// Scaffold and contig index of the slot's contig; false when its number is
// not in the set's contig table.
inline bool contig_of(const HashSet& set, const Entity& e, ContigRef& ref) {
    if (e.contigId >= set.contigs.size()) return false;
    ref = set.contigs[e.contigId];
    return true;
}

// Flag bit i lives in byte i/8 under the mask 0x80 >> (i mod 8).
inline bool is_entity_null(const std::uint8_t* flags, std::uint64_t i) {
    return (flags[i / 8] & (0x80u >> (i % 8))) == 0;
}
inline void set_entity_fill(std::uint8_t* flags, std::uint64_t i) {
    flags[i / 8] = static_cast<std::uint8_t>(flags[i / 8] | (0x80u >> (i % 8)));
}
inline bool is_entity_delete(const std::uint8_t* flags, std::uint64_t i) {
    return (flags[i / 8] & (0x80u >> (i % 8))) != 0;
}
inline void set_entity_delete(std::uint8_t* flags, std::uint64_t i) { set_entity_fill(flags, i); }

// Thomas Wang's 64-bit integer mix of the key.
inline std::uint64_t hash_code(const Entity& e) {
    std::uint64_t k = e.bitSeq;
    k += ~(k << 32);
    k ^= k >> 22;
    k += ~(k << 13);
    k ^= k >> 8;
    k += k << 3;
    k ^= k >> 15;
    k += ~(k << 27);
    k ^= k >> 31;
    return k;
}
inline bool hash_equal(const Entity& a, const Entity& b) { return a.bitSeq == b.bitSeq; }

// Every n below 4 counts as prime, even numbers do not; odd divisors are tried
// while below the integer part of the single-precision square root, so the
// squares of odd primes (9, 25, 49, ...) are accepted too.
bool is_prime(std::uint64_t n);
// First number accepted by is_prime from n upwards (odd numbers only).
std::uint64_t find_next_prime(std::uint64_t n);

// Slot count of a new set asked for n slots (3 at least).
std::uint64_t initial_set_size(std::uint64_t n);
// The load factor a set uses: 0.25 for lf <= 0, 0.75 for lf >= 1.
float clamp_load_factor(float lf);

// A new empty set. Allocation failure ends the program with status 1.
std::unique_ptr<HashSet> init_hashset(std::uint64_t n, float lf);
// Inserts e, or clears the unique mark of the entity already stored under its key
// (which keeps the position of its first sighting). Returns 1.
int add_hashset(HashSet& set, const Entity& e);
// Slot index of e's key, or set.size (the all-zero miss slot) when absent or
// deleted.
std::uint64_t get_hashset(const HashSet& set, const Entity& e);
// Slot holding e's key (found 1), or the first empty slot of its probe run
// (found 0); delete marks are not looked at.
std::uint64_t GetHashSet(const HashSet& set, const Entity& e, int& found);
// Grows the set in place until `num` more keys fit under the load factor.
void enlarge_hashset(HashSet& set, int num);
int exists_hashset(const HashSet& set, const Entity& e);
void delete_hashset(HashSet& set, const Entity& e);
// Releases the set; returns 1.
int free_hash(std::unique_ptr<HashSet>& set);

// Lookups of unique keys, as read placement asks them: each takes the key's
// hash_code, computed once by the caller.

// Summarises the set's unique keys as they stand (see UniqueFilter).
void build_unique_filter(HashSet& set);
// get_hashset for a key whose hash_code is `hash`.
std::uint64_t get_hashset_hashed(const HashSet& set, const Entity& e, std::uint64_t hash);

// Four bits of one 64-bit word of the summary, all taken from the key's
// hash: one memory access per question.
struct FilterBits {
    std::uint64_t word;
    std::uint64_t bits;
};
inline FilterBits filter_bits(std::uint64_t hash, std::uint64_t wordMask) {
    return {(hash >> 32) & wordMask, (std::uint64_t(1) << (hash & 63)) | (std::uint64_t(1) << ((hash >> 6) & 63)) |
                                         (std::uint64_t(1) << ((hash >> 12) & 63)) |
                                         (std::uint64_t(1) << ((hash >> 18) & 63))};
}
// False only when the key of this hash is certainly not a unique key of the
// set; true whenever the set has no summary.
inline bool may_be_unique(const HashSet& set, std::uint64_t hash) {
    const std::vector<std::uint64_t>& w = set.uniqueFilter.words;
    if (w.empty()) return true;
    const FilterBits f = filter_bits(hash, w.size() - 1);
    return (w[static_cast<size_t>(f.word)] & f.bits) == f.bits;
}
// The slot of e's key when it may be unique, else the all-zero miss slot:
// callers that only use unique slots see what get_hashset would give them.
inline const Entity& find_unique_slot(const HashSet& set, const Entity& e, std::uint64_t hash) {
    return may_be_unique(set, hash) ? set.array[get_hashset_hashed(set, e, hash)] : set.array[set.size];
}
// Asks the processor to fetch the summary word of a key ahead of its
// question; it changes no answer.
inline void prefetch_unique(const HashSet& set, std::uint64_t hash) {
    const std::vector<std::uint64_t>& w = set.uniqueFilter.words;
    if (!w.empty()) __builtin_prefetch(&w[static_cast<size_t>(filter_bits(hash, w.size() - 1).word)]);
}
// Asks early for the home slot of a key and that slot's fill flag.
inline void prefetch_slot(const HashSet& set, std::uint64_t hash) {
    const std::uint64_t h = hash % set.size;
    __builtin_prefetch(&set.array[h]);
    __builtin_prefetch(&set.nul_flag[h / 8]);
}
// Asks early for everything a lookup of a key touches first: its summary
// word, its home slot and that slot's fill flag. Changes no answer.
inline void prefetch_lookup(const HashSet& set, std::uint64_t hash) {
    prefetch_unique(set, hash);
    prefetch_slot(set, hash);
}
// Every filled slot: letters, unique, startPos, scaffoldNum, contigNum (both
// '-' for a contig number missing from the contig table).
void print_hashset(const HashSet& set, std::ostream& os = std::cout);

}  // namespace darv
