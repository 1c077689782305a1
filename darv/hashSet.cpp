/*
 * Builds, fills and searches the k-mer hash set declared in hashSet.h. init_hashset sizes a new
 * set to a number accepted by is_prime and sets its fill limit. add_hashset inserts keys with
 * linear probing and grows the set in place through enlarge_hashset. get_hashset and its hashed
 * variant answer lookups, returning the all-zero miss slot `size` when the key is absent. Any
 * addition, deletion or growth drops the unique-key summary, so build_unique_filter must run again
 * after the last change and before readers rely on it.
 */
#include "hashSet.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <utility>

#include "Sequence.h"
#include "darv.h"

namespace darv {

namespace {

// calloc zeroes the memory, so a new flag array has every slot empty and not deleted, and the slot
// array starts with an all-zero miss slot; a null result is left for the caller to check.
template <class T>
T* allocate_zeroed(std::uint64_t n) {
    return static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
}

// One bit per slot, plus one spare byte: for 16 slots this gives 3 bytes, which covers bits 0..15.
std::uint64_t flag_bytes(std::uint64_t size) { return size / 8 + 1; }

std::uint64_t home_slot(const HashSet& set, const Entity& e) { return hash_code(e) % set.size; }

// The bytes of a set of `size` slots: the slots, the miss slot and the two
// flag arrays.
std::uint64_t set_bytes(std::uint64_t size) { return (size + 1) * sizeof(Entity) + 2 * flag_bytes(size); }

// A set that cannot grow ends the run naming the slots and bytes it asked
// for and the load factor that sized them (status 1). The text is kept in a
// fixed buffer: no memory is left to build it in.
[[noreturn]] void growth_out_of_memory(int line, std::uint64_t size, float lf) {
    // Static, because the memory note keeps only the pointer and the text must outlive it.
    static char what[200];
    std::snprintf(what, sizeof what, "the k-mer index: %llu slots (%llu bytes) for load factor -f %g",
                  static_cast<unsigned long long>(size), static_cast<unsigned long long>(set_bytes(size)),
                  static_cast<double>(lf));
    memory_use(what, -1, nullptr, 1);
    out_of_memory(line, ". Function: ", "enlarge_hashset", ".\n", 1);
}

// The fill limit must leave at least one slot empty, or a probe for an
// absent key would never end.
std::uint64_t below_size(std::uint64_t max, std::uint64_t size) { return max < size ? max : size - 1; }

}  // namespace

bool is_prime(std::uint64_t n) {
    if (n < 4) return true;
    if (n % 2 == 0) return false;
    const std::uint64_t root = static_cast<std::uint64_t>(std::sqrt(static_cast<float>(n)));
    for (std::uint64_t d = 3; d < root; d += 2)
        if (n % d == 0) return false;
    return true;
}

// An even n is first made odd, and steps of 2 keep it odd: 1048576 starts the search at 1048577.
std::uint64_t find_next_prime(std::uint64_t n) {
    if (n % 2 == 0) ++n;
    while (!is_prime(n)) n += 2;
    return n;
}

// Asks for 0, 1 or 2 slots all give 3.
std::uint64_t initial_set_size(std::uint64_t n) { return n > 2 ? find_next_prime(n) : 3; }

float clamp_load_factor(float lf) {
    if (lf <= 0) return 0.25f;
    if (lf >= 1) return 0.75f;
    return lf;
}

// Worked example: n=10, lf=0.75 gives 11 slots and max = 8 (8.25 truncated). The array has size+1
// slots so that slot `size` exists as the zeroed miss slot.
std::unique_ptr<HashSet> init_hashset(std::uint64_t n, float lf) {
    std::unique_ptr<HashSet> set(new HashSet());
    set->size = initial_set_size(n);
    set->load_factor = clamp_load_factor(lf);
    set->max = below_size(static_cast<std::uint64_t>(static_cast<float>(set->size) * set->load_factor), set->size);
    set->array.reset(allocate_zeroed<Entity>(set->size + 1));
    if (!set->array) out_of_memory(__LINE__, ". Function: ", "init_hashset", "\n", 1);
    set->nul_flag.reset(allocate_zeroed<std::uint8_t>(flag_bytes(set->size)));
    if (!set->nul_flag) out_of_memory(__LINE__, ". Function: ", "init_hashset", "\n", 1);
    set->del_flag.reset(allocate_zeroed<std::uint8_t>(flag_bytes(set->size)));
    if (!set->del_flag) out_of_memory(__LINE__, ". Function: ", "init_hashset", "\n", 1);
    return set;
}

// Deleted slots keep their fill bit, so a probe walks past them and can still match their key. The
// walk ends because max stays below size, which always leaves an empty slot.
std::uint64_t GetHashSet(const HashSet& set, const Entity& e, int& found) {
    std::uint64_t h = home_slot(set, e);
    while (!is_entity_null(set.nul_flag.get(), h)) {
        if (hash_equal(set.array[h], e)) {
            found = 1;
            return h;
        }
        if (++h == set.size) h = 0;
    }
    found = 0;
    return h;
}

// The summary is dropped first: a new key is unique, and a stale summary could turn it away.
int add_hashset(HashSet& set, const Entity& e) {
    if (!set.uniqueFilter.words.empty()) std::vector<std::uint64_t>().swap(set.uniqueFilter.words);
    int found = 0;
    std::uint64_t h = GetHashSet(set, e, found);
    if (found) {
        // A repeated key keeps its first sighting's contig and start; only the unique mark goes.
        clear_unique(set.array[h]);
        return 1;
    }
    // After growth the slot h found earlier belongs to the old layout. The key is known to be
    // absent, so the new probe only looks for an empty slot and compares no keys.
    if (set.count + 1 > set.max) {
        std::cerr << "old set->size: " << set.size << "\n";
        enlarge_hashset(set, 1);
        std::cerr << "new set->size: " << set.size << "\n";
        h = home_slot(set, e);
        while (!is_entity_null(set.nul_flag.get(), h)) {
            ++set.count_conflict;
            if (++h == set.size) h = 0;
        }
    }
    set.array[h] = e;
    set_entity_fill(set.nul_flag.get(), h);
    ++set.count;
    return 1;
}

std::uint64_t get_hashset(const HashSet& set, const Entity& e) { return get_hashset_hashed(set, e, hash_code(e)); }

std::uint64_t get_hashset_hashed(const HashSet& set, const Entity& e, std::uint64_t hash) {
    std::uint64_t h = hash % set.size;
    while (!is_entity_null(set.nul_flag.get(), h)) {
        // A match on a deleted slot counts as a miss; the probe stops there, since keys are unique
        // in the table.
        if (hash_equal(set.array[h], e)) return is_entity_delete(set.del_flag.get(), h) ? set.size : h;
        if (++h == set.size) h = 0;
    }
    return set.size;
}

// Worked example: 11 slots, count 8, num 1 gives want 9. The size is doubled to 22 and moved to
// the accepted number 23, and 9 <= 17.25 stops the loop. max becomes 17 (17.25 + 0.5, truncated).
void enlarge_hashset(HashSet& set, int num) {
    std::vector<std::uint64_t>().swap(set.uniqueFilter.words);
    const std::uint64_t oldSize = set.size;
    const std::uint64_t want = set.count + static_cast<std::uint64_t>(num < 0 ? 0 : num);
    std::uint64_t size = oldSize;
    do {
        size = size < 1073741823u ? size * 2 : size + 1073741823u;
        size = find_next_prime(size);
        if (size > kMaxSetSize) {
            std::cerr << "The k-mer set cannot grow beyond " << kMaxSetSize << " slots (load factor "
                      << set.load_factor << ")\n";
            die(1);
        }
    } while (!(static_cast<float>(want) <= static_cast<float>(size) * set.load_factor && want < size));
    const std::uint64_t max =
        below_size(static_cast<std::uint64_t>(static_cast<float>(size) * set.load_factor + 0.5f), size);

    // Grow the slots in place: the old ones stay where they are and are moved
    // to their new homes along displacement chains, so no second copy of the
    // table is ever needed.
    Entity* grown = static_cast<Entity*>(std::realloc(set.array.get(), static_cast<size_t>(size + 1) * sizeof(Entity)));
    if (!grown) growth_out_of_memory(__LINE__, size, set.load_factor);
    set.array.release();
    set.array.reset(grown);
    std::unique_ptr<std::uint8_t[], FreeDeleter> nul(allocate_zeroed<std::uint8_t>(flag_bytes(size)));
    if (!nul) growth_out_of_memory(__LINE__, size, set.load_factor);
    std::unique_ptr<std::uint8_t[], FreeDeleter> del(allocate_zeroed<std::uint8_t>(flag_bytes(size)));
    if (!del) growth_out_of_memory(__LINE__, size, set.load_factor);

    // In the old flags a delete mark now also means "moved": entries deleted
    // before the growth are dropped by it.
    std::uint8_t* oldNul = set.nul_flag.get();
    std::uint8_t* oldDel = set.del_flag.get();
    Entity* slots = set.array.get();
    std::uint64_t moved = 0;
    // Each live old entry is taken out and marked moved, then probed into the new flags. If its
    // new home is an old slot still holding an unmoved entry, the two are swapped and the
    // displaced one is carried on. Each swap marks one more old slot as moved, so the chains end.
    for (std::uint64_t i = 0; i < oldSize; ++i) {
        if (is_entity_null(oldNul, i) || is_entity_delete(oldDel, i)) continue;
        Entity carried = slots[i];
        set_entity_delete(oldDel, i);
        ++moved;
        for (;;) {
            std::uint64_t h = hash_code(carried) % size;
            while (!is_entity_null(nul.get(), h))
                if (++h == size) h = 0;
            set_entity_fill(nul.get(), h);
            if (h < oldSize && !is_entity_null(oldNul, h) && !is_entity_delete(oldDel, h)) {
                std::swap(carried, slots[h]);
                set_entity_delete(oldDel, h);
                ++moved;
            } else {
                slots[h] = carried;
                break;
            }
        }
    }
    // The new miss slot lies past the realloc'd old data, so it is zeroed explicitly.
    slots[size] = Entity();
    set.nul_flag = std::move(nul);
    set.del_flag = std::move(del);
    set.size = size;
    set.max = max;
    // Only moved entries are counted: deleted and empty old slots are not carried over.
    set.count = moved;
}

// Worked example: 1000 unique keys give 128 words (128 * 8 >= 1000), which is 8192 bits, about 8
// bits per key.
void build_unique_filter(HashSet& set) {
    std::uint64_t unique = 0;
    for (std::uint64_t i = 0; i < set.size; ++i)
        if (!is_entity_null(set.nul_flag.get(), i) && !is_entity_delete(set.del_flag.get(), i) &&
            is_unique(set.array[i]))
            ++unique;
    // About 8 to 16 bits per unique key: few false answers, and small enough
    // to stay in the processor's cache while the table does not.
    std::uint64_t words = 1;
    while (words * 8 < unique) words *= 2;
    // The summary only saves time: without the memory for it, every lookup
    // goes to the table as before.
    std::vector<std::uint64_t> filter;
    try {
        filter.assign(static_cast<size_t>(words), 0);
    } catch (const std::bad_alloc&) {
        std::vector<std::uint64_t>().swap(set.uniqueFilter.words);
        return;
    }
    for (std::uint64_t i = 0; i < set.size; ++i) {
        if (is_entity_null(set.nul_flag.get(), i) || is_entity_delete(set.del_flag.get(), i) ||
            !is_unique(set.array[i]))
            continue;
        // words is a power of two, so words - 1 works as a mask picking one word from the hash.
        const FilterBits f = filter_bits(hash_code(set.array[i]), words - 1);
        filter[static_cast<size_t>(f.word)] |= f.bits;
    }
    set.uniqueFilter.words.swap(filter);
}

// True only for a key that is present and not deleted.
int exists_hashset(const HashSet& set, const Entity& e) { return get_hashset(set, e) != set.size ? 1 : 0; }

// Deletion only sets the delete bit. The slot stays filled, so probe runs through it still reach
// keys beyond it, and count does not change.
void delete_hashset(HashSet& set, const Entity& e) {
    const std::uint64_t h = get_hashset(set, e);
    if (h != set.size) set_entity_delete(set.del_flag.get(), h);
    std::vector<std::uint64_t>().swap(set.uniqueFilter.words);
}

int free_hash(std::unique_ptr<HashSet>& set) {
    set.reset();
    return 1;
}

// Only the fill bit is tested, so deleted slots are printed as well.
void print_hashset(const HashSet& set, std::ostream& os) {
    for (std::uint64_t i = 0; i < set.size; ++i) {
        if (is_entity_null(set.nul_flag.get(), i)) continue;
        const Entity& e = set.array[i];
        os << Kmer2Seq(e.bitSeq) << '\t' << is_unique(e) << '\t' << start_pos(e) << '\t';
        ContigRef ref;
        if (contig_of(set, e, ref))
            os << ref.scaffoldNum << '\t' << ref.contigNum << '\n';
        else
            os << "-\t-\n";
    }
}

// Both limits are checked independently, so the text can hold one or two lines.
std::string index_limit_message(std::uint64_t contigs, std::uint64_t longestContig) {
    std::string why;
    if (contigs > kMaxIndexContigs)
        why += "The assembly has " + std::to_string(contigs) + " contigs; the k-mer index numbers at most " +
               std::to_string(kMaxIndexContigs) + "\n";
    if (longestContig > kMaxIndexContigLen)
        why += "A contig of " + std::to_string(longestContig) +
               " bases is too long for the k-mer index, which takes contigs of at most " +
               std::to_string(kMaxIndexContigLen) + " bases\n";
    return why;
}

}  // namespace darv
