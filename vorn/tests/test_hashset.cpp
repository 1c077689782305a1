#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hashSet.h"

using namespace vorn;

namespace {

Entity probe(uint64_t kmer) {
    Entity e;
    e.kmer = kmer;
    e.p = nullptr;
    e.read_number = 0;
    e.kmer_fre = 1;
    return e;
}

void add(HashSet* set, uint64_t kmer, uint16_t read) {
    Entity e = probe(kmer);
    add_hashset(set, &e, read);
}

std::vector<uint16_t> reads_of(HashSet* set, uint64_t kmer) {
    Entity e = probe(kmer);
    const uint64_t h = get_hashset(set, &e);
    if (h == set->size) return {};
    const Entity& slot = set->array[h];
    return std::vector<uint16_t>(slot.p, slot.p + slot.kmer_fre);
}

}  // namespace

TEST(HashSet, HashIsFixedAndThePrimeTestPassesSquaresOfSmallPrimes) {
    EXPECT_EQ(Jenkin_hash(0), 7654268697807496793ull);
    EXPECT_EQ(Jenkin_hash(1), 2320827452992767577ull);
    EXPECT_EQ(Jenkin_hash(27), 4926863970464858139ull);
    // The divisor bound is strict, so squares of small primes pass.
    for (uint64_t n : {2, 3, 5, 9, 11, 25, 35, 49}) EXPECT_TRUE(is_prime(n)) << n;
    for (uint64_t n : {4, 21, 22, 1000, 1001}) EXPECT_FALSE(is_prime(n)) << n;
    EXPECT_EQ(find_next_prime(8), 9u);
    EXPECT_EQ(find_next_prime(22), 23u);
    EXPECT_EQ(find_next_prime(24), 25u);
}

TEST(HashSet, CreationSizesUpToAPrimeAndReplacesALoadFactorOutOfRange) {
    struct Case {
        uint64_t init;
        float lf;
        uint64_t size, max;
        float lfUsed;
    } cases[] = {
        {0, 0.75f, 3, 2, 0.75f}, {1, 0.75f, 3, 2, 0.75f},   {2, 0.75f, 3, 2, 0.75f},
        {10, 0.75f, 11, 8, 0.75f}, {8, 0.75f, 9, 6, 0.75f}, {10, 0.0f, 11, 2, 0.25f},
        {10, -3.0f, 11, 2, 0.25f}, {10, 1.0f, 11, 8, 0.75f}, {10, 0.5f, 11, 5, 0.5f},
    };
    for (const Case& c : cases) {
        HashSet* set = init_hashset(c.init, c.lf);
        EXPECT_EQ(set->size, c.size) << c.init;
        EXPECT_EQ(set->max, c.max) << c.init;
        EXPECT_FLOAT_EQ(set->load_factor, c.lfUsed);
        EXPECT_EQ(set->count, 0u);
        free_hash(set);
    }
}

TEST(HashSet, GrowthKeepsEveryListAndListsWiden) {
    HashSet* set = init_hashset(10, 0.75f);
    for (uint64_t k = 1; k <= 8; ++k) add(set, k * 1000003, static_cast<uint16_t>(k));
    EXPECT_EQ(set->size, 11u);
    add(set, 999, 9);  // the ninth distinct k-mer grows the table first
    EXPECT_EQ(set->size, 23u);
    EXPECT_EQ(set->max, 17u);
    EXPECT_EQ(set->count, 9u);
    for (uint64_t k = 1; k <= 8; ++k) EXPECT_EQ(reads_of(set, k * 1000003), std::vector<uint16_t>{uint16_t(k)});
    EXPECT_EQ(reads_of(set, 999), std::vector<uint16_t>{9});

    // 20 occurrences fill the first list; it widens to 40 and the 21st lands in entry 20.
    for (uint16_t r = 0; r < 20; ++r) add(set, 42, r);
    Entity e = probe(42);
    const Entity* slot = &set->array[get_hashset(set, &e)];
    EXPECT_EQ(slot->kmer_fre, 20u);
    EXPECT_EQ(slot->read_number, 40u);
    add(set, 42, 777);
    slot = &set->array[get_hashset(set, &e)];
    EXPECT_EQ(slot->p[20], 777);
    EXPECT_EQ(get_freq(set, 42), 21u);

    // The same read twice, and an entity that brings a larger count still adds one.
    add(set, 5, 3);
    Entity heavy = probe(5);
    heavy.kmer_fre = 9;
    add_hashset(set, &heavy, 3);
    EXPECT_EQ(reads_of(set, 5), (std::vector<uint16_t>{3, 3}));
    free_hash(set);
}

TEST(HashSet, DeleteKeepsProbeChains) {
    HashSet* set = init_hashset(50, 0.75f);
    for (uint64_t k = 0; k < 30; ++k) add(set, k, static_cast<uint16_t>(k));
    Entity gone = probe(7);
    delete_hashset(set, &gone);
    EXPECT_EQ(exists_hashset(set, &gone), 0);
    EXPECT_EQ(get_freq(set, 7), 0u);
    for (uint64_t k = 0; k < 30; ++k)
        if (k != 7) {
            EXPECT_EQ(get_freq(set, k), 1u) << k;
        }
    Entity absent = probe(12345);
    delete_hashset(set, &absent);  // nothing to delete
    EXPECT_EQ(exists_hashset(set, &absent), 0);
    // Growth drops the deleted k-mer and counts only what is left.
    for (uint64_t k = 100; k < 200; ++k) add(set, k, 1);
    EXPECT_EQ(set->count, 129u);
    EXPECT_EQ(get_freq(set, 7), 0u);
    EXPECT_EQ(get_freq(set, 8), 1u);
    free_hash(set);
}

TEST(HashSet, MatchesAReferenceMapAcrossGrowths) {
    std::mt19937_64 rng(7);
    HashSet* set = init_hashset(3, 0.75f);
    std::map<uint64_t, std::vector<uint16_t>> ref;
    std::vector<uint64_t> keys;
    for (int i = 0; i < 3000; ++i) keys.push_back(rng());
    for (int i = 0; i < 20000; ++i) {
        const uint64_t k = keys[rng() % keys.size()] & (i % 3 ? ~0ull : 0xFFFFull);  // some small keys collide more
        const uint16_t r = static_cast<uint16_t>(rng() % 65535);
        add(set, k, r);
        ref[k].push_back(r);
    }
    EXPECT_EQ(set->count, ref.size());
    EXPECT_LE(set->count, set->max);
    for (const auto& kv : ref) ASSERT_EQ(reads_of(set, kv.first), kv.second);
    uint64_t filled = 0;
    for (uint64_t i = 0; i < set->size; ++i) filled += !is_entity_null(set->nul_flag, i);
    EXPECT_EQ(filled, ref.size());
    EXPECT_EQ(get_freq(set, 0xDEADBEEFCAFEull), 0u);
    free_hash(set);
}

TEST(HashSet, FullTableLookupEnds) {
    HashSet* set = init_hashset(3, 0.99f);
    // Fill every slot by hand: a lookup of an absent key must still end.
    for (uint64_t i = 0; i < set->size; ++i) {
        set->array[i] = probe(1000 + i);
        set_entity_fill(set->nul_flag, i);
    }
    Entity absent = probe(5);
    EXPECT_EQ(get_hashset(set, &absent), set->size);
    for (uint64_t i = 0; i < set->size; ++i) set->array[i].p = nullptr;
    free_hash(set);
}

TEST(HashSet, FlagBitsRunHighToLowAndTheHistogramLeavesOutLargeCounts) {
    uint8_t bits[2] = {0, 0};
    set_entity_fill(bits, 0);
    set_entity_fill(bits, 9);
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[1], 0x40);
    EXPECT_FALSE(is_entity_null(bits, 9));
    EXPECT_TRUE(is_entity_null(bits, 8));
    set_entity_delete(bits, 15);
    EXPECT_TRUE(is_entity_delete(bits, 15));

    HashSet* set = init_hashset(10, 0.75f);
    add(set, 1, 0);
    add(set, 2, 0);
    for (int i = 0; i < 3; ++i) add(set, 3, 0);
    for (int i = 0; i < 300; ++i) add(set, 4, 0);  // beyond the histogram: left out
    std::ostringstream os;
    print_hashset(set, os);
    EXPECT_EQ(os.str(), "1\t2\n3\t1\n");
    free_hash(set);
}

TEST(HashSetDeathTest, GrowthStopsAtTheLargestAddressableSize) {
    // The bound is the largest set whose slots and bitmaps a process can address.
    EXPECT_LE(set_bytes(kMaxSetSize), kMaxAddressable);
    EXPECT_GT(set_bytes(kMaxSetSize + 1), kMaxAddressable);
    // A factor that would need more slots than that for one k-mer ends the
    // run with a message instead of doubling the size past 64 bits. The
    // smallest factor -f takes (1.7231e-13; vorn refuses 1.723e-13) also asks
    // a set of 10 for more slots than the largest that can be addressed:
    // growth stops there with the message, not at a larger size whose
    // allocation fails.
    for (const auto& c : {std::make_pair(1e-20f, "1e-20"), std::make_pair(1.7231e-13f, "1.7231e-13")}) {
        SCOPED_TRACE(c.second);
        EXPECT_EXIT(
            {
                HashSet* set = init_hashset(10, c.first);
                add(set, 1, 0);
            },
            ::testing::ExitedWithCode(1), "The k-mer set cannot grow beyond " + std::to_string(kMaxSetSize) +
                                              " slots \\(load factor " + c.second + "\\)");
    }
}

// A factor just below 1 rounds the grown set's fill limit up to its size (3
// slots grow to 7 at the third k-mer, and 7 x 0.99999994 rounds to 7); the
// limit is kept one below the size, so a slot stays empty and a probe for an
// absent k-mer ends. At 0.75 the rounded limit (5) is kept.
TEST(HashSet, GrownFillLimitStaysBelowTheSize) {
    struct Case {
        float lf;
        uint64_t size, max;
    } cases[] = {{0.99999994f, 7, 6}, {0.75f, 7, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lf);
        HashSet* set = init_hashset(3, c.lf);
        for (uint64_t k = 0; k < 5; ++k) add(set, k, 0);
        EXPECT_EQ(set->size, c.size);
        EXPECT_EQ(set->max, c.max);
        free_hash(set);
    }
}
