// The k-mer hash set of one block: open addressing with linear probing over a
// prime-sized slot array, a fill bitmap and a delete bitmap; for every k-mer
// the list of read numbers it occurs in (one entry per occurrence). It grows
// in place, rehashing inside the one slot array.
#pragma once

#include <cstdint>
#include <ostream>

namespace vorn {

struct Entity {
    uint64_t kmer;
    uint16_t* p;                // read numbers of the occurrences, in insertion order
    uint64_t read_number : 32;  // capacity of p: 20, 40, 60, ...
    uint64_t kmer_fre : 32;     // entries used in p (occurrence count)
};

// A set's slots and its two bitmaps must fit the address space of a 64-bit
// Linux process (128 TiB); kMaxSetSize is the most slots for which they do.
constexpr uint64_t kMaxAddressable = uint64_t(1) << 47;
constexpr uint64_t set_bytes(uint64_t slots) { return slots * sizeof(Entity) + 2 * ((slots >> 3) + 1); }
constexpr uint64_t max_set_size() {
    uint64_t s = (kMaxAddressable - 2) * 4 / (4 * sizeof(Entity) + 1);  // from below: a bitmap byte per 8 slots
    while (set_bytes(s + 1) <= kMaxAddressable) ++s;
    return s;
}
constexpr uint64_t kMaxSetSize = max_set_size();

struct HashSet {
    uint32_t e_size;
    Entity* array;
    uint64_t size;
    uint64_t count;
    uint64_t count_conflict;
    uint64_t max;
    uint64_t iter_ptr;
    float load_factor;
    uint8_t* nul_flag;  // bit set: slot filled (most significant bit = lowest slot)
    uint8_t* del_flag;  // bit set: slot deleted
};

uint64_t Jenkin_hash(uint64_t key);
uint64_t hash_code(const Entity* e);
bool hash_equal(const Entity* a, const Entity* b);
bool is_prime(uint64_t num);
uint64_t find_next_prime(uint64_t num);

bool is_entity_null(const uint8_t* nul_flag, uint64_t idx);
void set_entity_fill(uint8_t* nul_flag, uint64_t idx);
bool is_entity_delete(const uint8_t* del_flag, uint64_t idx);
void set_entity_delete(uint8_t* del_flag, uint64_t idx);

void init_array(Entity*& array, uint64_t size);
HashSet* init_hashset(uint64_t init_size, float load_factor);
int add_hashset(HashSet* set, Entity* entity, uint16_t ReadNum);
// Grows the set until count + num entries stay within its load factor; a
// growth that would pass kMaxSetSize slots ends the run (status 1).
void enlarge_hashset(HashSet* set, uint64_t num);
uint64_t get_hashset(HashSet* set, Entity* entity);
int exists_hashset(HashSet* set, Entity* entity);
void delete_hashset(HashSet* set, Entity* entity);
uint64_t get_freq(HashSet* set, uint64_t kmer);
void print_hashset(HashSet* set, std::ostream& kmer_outfile);
void free_hash(HashSet* set);

}  // namespace vorn
