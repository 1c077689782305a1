/*
 * Keeps a k-mer set with linear probing over a prime-sized Entity array, where a fill bitmap marks
 * occupied slots and a delete bitmap marks removed ones without emptying them. init_hashset builds
 * the set. add_hashset first makes room through enlarge_hashset, then probes from
 * Jenkin_hash(kmer) mod size and either appends the read number to the matching entry or copies
 * the caller's Entity into the first empty slot. get_hashset does the lookup for exists_hashset,
 * delete_hashset and get_freq, and treats a deleted match as absent. Growth rehashes inside the
 * reallocated array and drops deleted entries; free_hash releases read lists, array and bitmaps.
 */
#include "hashSet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Common.h"
#include "memory.h"

namespace vorn {

namespace {

// Masks with the most significant bit first: slot idx lives in byte idx >> 3 under kBitMask[idx &
// 7], so slot 10 is byte 1 under mask 32.
const uint8_t kBitMask[8] = {128, 64, 32, 16, 8, 4, 2, 1};

// What sized a set whose slots cannot be allocated: -r for a new set (one
// slot per k-mer window of its reads), -f when it grows.
enum class SizedBy { Nothing, ReadLength, LoadFactor };

// Every allocation of the set: a failure ends the run with status 1, naming
// the set and the gap it is made for, the slots and bytes it asked for and
// the option that sized it.
void* checked(void* p, uint64_t slots = 0, SizedBy by = SizedBy::Nothing, float load_factor = 0) {
    if (p == nullptr) {
        std::cerr << "Out of memory!\n";
        const auto n = static_cast<unsigned long long>(slots);
        const auto bytes = static_cast<unsigned long long>(set_bytes(slots));
        // detail stays empty when the size came from neither option, so write_memory_use then gets
        // only the set's name.
        char detail[200] = "";
        if (by == SizedBy::ReadLength)
            std::snprintf(detail, sizeof detail, ": %llu slots (%llu bytes), sized for reads of up to %d bases (-r %d)",
                          n, bytes, ReadLen, ReadLen);
        else if (by == SizedBy::LoadFactor)
            std::snprintf(detail, sizeof detail, ": %llu slots (%llu bytes) for load factor -f %g", n, bytes,
                          static_cast<double>(load_factor));
        write_memory_use("the k-mer set", detail);
        die(1);
    }
    return p;
}

uint8_t* new_bitmap(uint64_t size, SizedBy by, float load_factor = 0) {
    // One bit per slot plus one spare byte, zeroed so every slot starts unfilled and undeleted: 3
    // slots take 1 byte, 16 slots take 3.
    return static_cast<uint8_t*>(checked(std::calloc((size >> 3) + 1, 1), size, by, load_factor));
}

uint16_t* new_read_list(uint64_t capacity) {
    // The list is not zeroed; only its first kmer_fre entries are ever written or copied.
    return static_cast<uint16_t*>(checked(std::malloc(capacity * sizeof(uint16_t))));
}

// The fill limit must leave at least one slot empty, or a probe for an
// absent k-mer would never end (a factor just below 1 can round up to it).
uint64_t below_size(uint64_t max, uint64_t size) { return max < size ? max : size - 1; }

}  // namespace

// Mixes the 64-bit key with shifts, adds and xors; hash_code feeds it only the kmer, so equal
// k-mers under hash_equal always start probing at the same slot.
uint64_t Jenkin_hash(uint64_t key) {
    key += ~(key << 32);
    key ^= key >> 22;
    key += ~(key << 13);
    key ^= key >> 8;
    key += key << 3;
    key ^= key >> 15;
    key += ~(key << 27);
    key ^= key >> 31;
    return key;
}

uint64_t hash_code(const Entity* e) { return Jenkin_hash(e->kmer); }

bool hash_equal(const Entity* a, const Entity* b) { return a->kmer == b->kmer; }

// Trial division by odd divisors from 3 up to below the float square root; numbers under 4 are
// reported prime.
bool is_prime(uint64_t num) {
    if (num < 4) return true;
    if (num % 2 == 0) return false;
    const uint64_t max = static_cast<uint64_t>(std::sqrt(static_cast<float>(num)));
    for (uint64_t d = 3; d < max; d += 2)
        if (num % d == 0) return false;
    return true;
}

// Steps through odd candidates from num, first rounded up to odd: 100 gives 101; 202 tries 203,
// 205, 207 and 209, which all divide, and returns 211.
uint64_t find_next_prime(uint64_t num) {
    if (num % 2 == 0) ++num;
    while (!is_prime(num)) num += 2;
    return num;
}

bool is_entity_null(const uint8_t* nul_flag, uint64_t idx) { return (nul_flag[idx >> 3] & kBitMask[idx & 7]) == 0; }
void set_entity_fill(uint8_t* nul_flag, uint64_t idx) { nul_flag[idx >> 3] |= kBitMask[idx & 7]; }
bool is_entity_delete(const uint8_t* del_flag, uint64_t idx) { return (del_flag[idx >> 3] & kBitMask[idx & 7]) != 0; }
void set_entity_delete(uint8_t* del_flag, uint64_t idx) { del_flag[idx >> 3] |= kBitMask[idx & 7]; }

// Clears p and kmer_fre of the first size slots; kmer and read_number are left as they are.
void init_array(Entity*& array, uint64_t size) {
    for (uint64_t i = 0; i < size; ++i) {
        array[i].p = nullptr;
        array[i].kmer_fre = 0;
    }
}

HashSet* init_hashset(uint64_t init_size, float load_factor) {
    HashSet* set = static_cast<HashSet*>(checked(std::calloc(1, sizeof(HashSet))));
    set->e_size = sizeof(Entity);
    // The slot count is find_next_prime of init_size, and never below 3.
    set->size = init_size > 2 ? find_next_prime(init_size) : 3;
    set->count = 0;
    set->count_conflict = 0;
    set->iter_ptr = 0;
    // A load factor outside (0, 1) is replaced: 0.25 for zero or less, 0.75 for one or more.
    if (load_factor <= 0)
        load_factor = 0.25f;
    else if (load_factor >= 1)
        load_factor = 0.75f;
    set->load_factor = load_factor;
    // The fill limit truncates: 101 slots at 0.75 give max 75.
    set->max = below_size(static_cast<uint64_t>(static_cast<float>(set->size) * load_factor), set->size);
    // Allocations here are tagged ReadLength, so a failure reports the -r option.
    set->array =
        static_cast<Entity*>(checked(std::calloc(set->size, sizeof(Entity)), set->size, SizedBy::ReadLength));
    init_array(set->array, set->size);
    set->nul_flag = new_bitmap(set->size, SizedBy::ReadLength);
    set->del_flag = new_bitmap(set->size, SizedBy::ReadLength);
    return set;
}

int add_hashset(HashSet* set, Entity* entity, uint16_t ReadNum) {
    // Growth comes before hashing because it changes size and moves entries; afterwards the fill
    // limit stays below size, so the probe below meets an empty slot.
    enlarge_hashset(set, 1);
    uint64_t h = hash_code(entity) % set->size;
    while (!is_entity_null(set->nul_flag, h)) {
        Entity& slot = set->array[h];
        if (hash_equal(&slot, entity)) {
            // One more occurrence, one more read number, whatever count the caller brought.
            slot.p[slot.kmer_fre] = ReadNum;
            slot.kmer_fre = slot.kmer_fre + 1;
            // A full list is widened by 20 entries and its contents copied over; a new entry
            // (capacity 20, one occurrence) widens to 40 at its 20th occurrence.
            if (slot.kmer_fre == slot.read_number) {
                const uint64_t wider = slot.read_number + 20;
                uint16_t* list = new_read_list(wider);
                std::memcpy(list, slot.p, slot.kmer_fre * sizeof(uint16_t));
                std::free(slot.p);
                slot.p = list;
                slot.read_number = wider;
            }
            return 1;
        }
        // count_conflict sums, over every add, the occupied non-matching slots passed.
        ++set->count_conflict;
        if (++h == set->size) h = 0;
    }
    // The caller's Entity receives the new list and is then copied byte for byte into the slot, so
    // both hold the same p.
    entity->p = new_read_list(20);
    entity->p[0] = ReadNum;
    entity->read_number = 20;
    entity->kmer_fre = 1;  // one occurrence, so the list never holds fewer entries than it counts
    std::memcpy(&set->array[h], entity, set->e_size);
    set_entity_fill(set->nul_flag, h);
    ++set->count;
    return 1;
}

void enlarge_hashset(HashSet* set, uint64_t num) {
    // Example: count 75, num 1, 101 slots at 0.75 grow to 211 slots with max 158 (211 × 0.75 =
    // 158.25, plus 0.5, truncated).
    if (set->count + num <= set->max) return;
    const uint64_t old_size = set->size;
    uint64_t new_size = old_size;
    do {
        new_size = find_next_prime(new_size * 2);
        if (new_size > kMaxSetSize) {
            std::cerr << "The k-mer set cannot grow beyond " << kMaxSetSize << " slots (load factor "
                      << set->load_factor << ")\n";
            die(1);
        }
    } while (static_cast<float>(set->count + num) > set->load_factor * static_cast<float>(new_size));
    set->size = new_size;
    set->max = below_size(
        static_cast<uint64_t>(static_cast<double>(static_cast<float>(new_size) * set->load_factor) + 0.5), new_size);
    // realloc keeps old entries at their old indices; slots at or past old_size are only written,
    // never read, below.
    set->array = static_cast<Entity*>(checked(std::realloc(set->array, new_size * set->e_size), new_size,
                                              SizedBy::LoadFactor, set->load_factor));
    // The old bitmaps are kept for the move: old_nul tells which low slots held an entry, and
    // old_del, reused, marks those already moved.
    uint8_t* old_nul = set->nul_flag;
    uint8_t* old_del = set->del_flag;
    set->nul_flag = new_bitmap(new_size, SizedBy::LoadFactor, set->load_factor);
    set->del_flag = new_bitmap(new_size, SizedBy::LoadFactor, set->load_factor);

    // Entries deleted before the growth are not carried: release their lists
    // and clear them, so that below the old delete bitmap only marks slots
    // whose entity has been moved.
    for (uint64_t i = 0; i < old_size; ++i) {
        if (!is_entity_null(old_nul, i) && is_entity_delete(old_del, i)) {
            std::free(set->array[i].p);
            set->array[i].p = nullptr;
            old_nul[i >> 3] &= static_cast<uint8_t>(~kBitMask[i & 7]);
            old_del[i >> 3] &= static_cast<uint8_t>(~kBitMask[i & 7]);
            --set->count;
        }
    }
    // Each unmoved entry is lifted out and placed by its new hash; when the target slot below
    // old_size still holds an unmoved entry, that entry is swapped out and carried next, until a
    // slot is reached that holds none.
    for (uint64_t i = 0; i < old_size; ++i) {
        if (is_entity_null(old_nul, i) || is_entity_delete(old_del, i)) continue;
        Entity carried;
        std::memcpy(&carried, &set->array[i], set->e_size);
        set_entity_delete(old_del, i);  // moved (or about to be)
        for (;;) {
            uint64_t h = hash_code(&carried) % new_size;
            while (!is_entity_null(set->nul_flag, h))
                if (++h == new_size) h = 0;
            set_entity_fill(set->nul_flag, h);
            // A slot may be overwritten when it lies past old_size, was never filled, or its entry
            // has already been moved.
            if (h < old_size && !is_entity_null(old_nul, h) && !is_entity_delete(old_del, h)) {
                Entity displaced;
                std::memcpy(&displaced, &set->array[h], set->e_size);
                std::memcpy(&set->array[h], &carried, set->e_size);
                set_entity_delete(old_del, h);
                carried = displaced;
                continue;
            }
            std::memcpy(&set->array[h], &carried, set->e_size);
            break;
        }
    }
    // The new del_flag starts clear, so after growth no entry is marked deleted and count holds
    // only the surviving entries.
    std::free(old_nul);
    std::free(old_del);
}

// Returns the slot of a live match, or size as "not found" for both absent and deleted k-mers;
// deleted slots keep their fill bit, so probes still pass through them to entries placed later.
uint64_t get_hashset(HashSet* set, Entity* entity) {
    uint64_t h = hash_code(entity) % set->size;
    for (uint64_t steps = 0; steps < set->size && !is_entity_null(set->nul_flag, h); ++steps) {
        if (hash_equal(&set->array[h], entity)) return is_entity_delete(set->del_flag, h) ? set->size : h;
        if (++h == set->size) h = 0;
    }
    return set->size;  // an empty slot, or one full round of a full table
}

int exists_hashset(HashSet* set, Entity* entity) { return get_hashset(set, entity) != set->size ? 1 : 0; }

// Deletion only sets the delete bit: the slot stays filled, its read list is kept and count is
// unchanged until the next growth.
void delete_hashset(HashSet* set, Entity* entity) {
    const uint64_t h = get_hashset(set, entity);
    if (h != set->size) set_entity_delete(set->del_flag, h);
}

// Only kmer is set in the probe, and it is the only field that hash_code and hash_equal read.
uint64_t get_freq(HashSet* set, uint64_t kmer) {
    Entity probe;
    probe.kmer = kmer;
    const uint64_t h = get_hashset(set, &probe);
    return h == set->size ? 0 : set->array[h].kmer_fre;
}

// Writes "count<TAB>slots" for each occurrence count from 1 to 255 held by a filled slot; deleted
// slots are included because only the fill bitmap is checked.
void print_hashset(HashSet* set, std::ostream& kmer_outfile) {
    uint64_t counts[256] = {0};
    for (uint64_t i = 0; i < set->size; ++i) {
        if (is_entity_null(set->nul_flag, i)) continue;
        const uint64_t f = set->array[i].kmer_fre;
        if (f != 0 && f < 256) ++counts[f];  // counts beyond the table are left out
    }
    for (int c = 1; c < 256; ++c)
        if (counts[c] != 0) kmer_outfile << c << "\t" << counts[c] << "\n";
}

// Frees the lists of every filled slot, deleted ones included, then the array, both bitmaps and
// the set; a null set is left alone.
void free_hash(HashSet* set) {
    if (set == nullptr) return;
    for (uint64_t i = 0; i < set->size; ++i)
        if (!is_entity_null(set->nul_flag, i)) std::free(set->array[i].p);
    std::free(set->array);
    std::free(set->nul_flag);
    std::free(set->del_flag);
    std::free(set);
}

}  // namespace vorn
