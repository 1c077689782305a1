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
std::uint64_t hash_code(const Entity& e);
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
// Every filled slot: letters, unique, startPos, scaffoldNum, contigNum (both
// '-' for a contig number missing from the contig table).
void print_hashset(const HashSet& set, std::ostream& os = std::cout);

}  // namespace darv
