#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "Read2Scaf.h"
#include "Sequence.h"
#include "hashSet.h"
#include "test_util.h"

using namespace darv;

namespace {

Entity key(std::uint64_t code, std::uint32_t id = 0, std::uint32_t p = 0) { return make_entity(code, id, p, true); }

// Slot answered for `code`, as the placement reads it: the miss slot for an
// absent key.
const Entity& lookup(const HashSet& set, std::uint64_t code) { return set.array[get_hashset(set, key(code))]; }

// Scaffold and contig of a slot through the set's contig table.
std::pair<std::uint32_t, std::uint32_t> where(const HashSet& set, const Entity& e) {
    ContigRef ref;
    EXPECT_TRUE(contig_of(set, e, ref)) << e.contigId;
    return {ref.scaffoldNum, ref.contigNum};
}
using Where = std::pair<std::uint32_t, std::uint32_t>;

}  // namespace

TEST(KmerCode, TwoBitsABaseCaseBlindTheLast32KeptAndNonBasesRefused) {
    darv_test::SettingsGuard guard;
    std::uint64_t w = 0;
    Seq2Kmer(w, "ACGT");
    EXPECT_EQ(w, 0x1Bu);
    std::uint64_t lower = 0;
    Seq2Kmer(lower, "acgt");
    EXPECT_EQ(lower, w);
    // Continuing from a word appends; a foreign byte ORs in 4, which also sets
    // the low bit of the base before it ("AN" packs like "CA").
    Seq2Kmer(w, "A");
    EXPECT_EQ(w, 0x6Cu);
    std::uint64_t an = 0, ca = 0;
    Seq2Kmer(an, "AN");
    Seq2Kmer(ca, "CA");
    EXPECT_EQ(an, ca);
    // Only the last 32 bases survive.
    std::uint64_t longw = 0, last = 0;
    Seq2Kmer(longw, "GGG" + std::string(32, 'C'));
    Seq2Kmer(last, std::string(32, 'C'));
    EXPECT_EQ(longw, last);

    Kmer = 4;
    EXPECT_EQ(Kmer2Seq(0x1B), "ACGT");
    Kmer = 32;
    EXPECT_EQ(Kmer2Seq(last), std::string(32, 'C'));
    Kmer = 33;
    EXPECT_EQ(Kmer2Seq(0x1B), "");

    std::uint64_t code = 0;
    EXPECT_TRUE(kmer_code("xxACGTxx", 2, 4, code));
    EXPECT_EQ(code, 0x1Bu);
    EXPECT_FALSE(kmer_code("ACNT", 0, 4, code));
    EXPECT_FALSE(kmer_code("ACRT", 0, 4, code));
}

// Each field of the 16-byte slot reads back what was packed, at its limits,
// and clearing the unique mark leaves the other fields alone.
TEST(KmerSlot, PackingRoundTripAtFieldLimits) {
    EXPECT_EQ(sizeof(Entity), 16u);
    struct Case {
        std::uint64_t code;
        std::uint32_t id;
        std::uint32_t start;
        bool unique;
    };
    const Case cases[] = {
        {0, 0, 0, false},
        {~std::uint64_t(0), UINT32_MAX, kMaxStartPos, true},
        {~std::uint64_t(0), UINT32_MAX, kMaxStartPos, false},
        {1, 0, kMaxStartPos, false},
        {0, UINT32_MAX, 0, true},
        {0x123456789abcdefULL, 1u << 31, 1u << 30, true},
    };
    for (const Case& c : cases) {
        Entity e = make_entity(c.code, c.id, c.start, c.unique);
        EXPECT_EQ(e.bitSeq, c.code);
        EXPECT_EQ(e.contigId, c.id);
        EXPECT_EQ(start_pos(e), c.start);
        EXPECT_EQ(is_unique(e), c.unique ? 1u : 0u);
        clear_unique(e);
        EXPECT_EQ(is_unique(e), 0u);
        EXPECT_EQ(start_pos(e), c.start);
        EXPECT_EQ(e.contigId, c.id);
    }
    // The same through the set: stored, marked repeated, read back.
    auto set = init_hashset(16, 0.75f);
    add_hashset(*set, make_entity(7, UINT32_MAX, kMaxStartPos, true));
    add_hashset(*set, make_entity(7, 0, 0, true));
    const Entity& e = set->array[get_hashset(*set, make_entity(7, 0, 0, false))];
    EXPECT_EQ(e.contigId, UINT32_MAX);
    EXPECT_EQ(start_pos(e), kMaxStartPos);
    EXPECT_EQ(is_unique(e), 0u);
}

// The refusal before indexing: up to 2^32 contigs, none of 2^31 bases.
TEST(KmerSlot, MoreThan2To32ContigsOrAContigOf2To31BasesIsRefused) {
    const std::uint64_t two32 = std::uint64_t(1) << 32, two31 = std::uint64_t(1) << 31;
    EXPECT_EQ(index_limit_message(0, 0), "");
    EXPECT_EQ(index_limit_message(two32, two31 - 1), "");
    EXPECT_EQ(index_limit_message(two32 + 1, 100),
              "The assembly has 4294967297 contigs; the k-mer index numbers at most 4294967296\n");
    EXPECT_EQ(index_limit_message(5, two31),
              "A contig of 2147483648 bases is too long for the k-mer index, which takes contigs of at most "
              "2147483647 bases\n");
    const std::string both = index_limit_message(two32 + 1, two31);
    EXPECT_NE(both.find("4294967297 contigs"), std::string::npos);
    EXPECT_NE(both.find("2147483648 bases"), std::string::npos);
}

TEST(HashSetSizes, SizeIsTheNextPrimeFrom3AndLoadFactorsOutsideZeroToOneFallBack) {
    // The strict square-root bound accepts squares of odd primes and a few
    // other odd numbers whose smallest divisor is the root's integer part.
    for (std::uint64_t n : {0u, 1u, 2u, 3u, 5u, 7u, 9u, 15u, 25u, 35u, 49u, 1048583u}) EXPECT_TRUE(is_prime(n)) << n;
    for (std::uint64_t n : {4u, 21u, 27u, 1048576u, 1048577u}) EXPECT_FALSE(is_prime(n)) << n;
    EXPECT_EQ(find_next_prime(6), 7u);
    EXPECT_EQ(find_next_prime(1048576), 1048583u);

    struct Case {
        std::uint64_t n;
        float lf;
        std::uint64_t size;
        float used;
        std::uint64_t max;
    };
    const Case cases[] = {
        {0, 0.75f, 3, 0.75f, 2},  {1, 0.75f, 3, 0.75f, 2},  {2, 0.75f, 3, 0.75f, 2},
        {9, 0.75f, 9, 0.75f, 6},  {24, 0.75f, 25, 0.75f, 18}, {24, 0.0f, 25, 0.25f, 6},
        {24, -1.0f, 25, 0.25f, 6}, {24, 1.0f, 25, 0.75f, 18}, {24, 2.0f, 25, 0.75f, 18},
        {24, 0.5f, 25, 0.5f, 12},
    };
    for (const Case& c : cases) {
        auto set = init_hashset(c.n, c.lf);
        EXPECT_EQ(set->size, c.size) << c.n;
        EXPECT_EQ(set->load_factor, c.used) << c.lf;
        EXPECT_EQ(set->max, c.max) << c.n << " " << c.lf;
        EXPECT_EQ(set->count, 0u);
        EXPECT_EQ(set->e_size, sizeof(Entity));
    }
}

TEST(HashSetOps, ARepeatLosesItsMarkKeepsItsFirstPlaceAndAMissAnswersTheEmptySlot) {
    auto set = init_hashset(100, 0.75f);
    add_hashset(*set, key(42, 2, 3));
    EXPECT_EQ(is_unique(lookup(*set, 42)), 1u);
    add_hashset(*set, key(42, 8, 9));
    const Entity& e = lookup(*set, 42);
    EXPECT_EQ(is_unique(e), 0u);
    EXPECT_EQ(e.contigId, 2u);
    EXPECT_EQ(start_pos(e), 3u);
    EXPECT_EQ(set->count, 1u);

    // An absent key answers the all-zero miss slot.
    EXPECT_EQ(get_hashset(*set, key(43)), set->size);
    const Entity& miss = lookup(*set, 43);
    EXPECT_EQ(is_unique(miss), 0u);
    EXPECT_EQ(miss.contigId, 0u);
    EXPECT_EQ(start_pos(miss), 0u);
    EXPECT_EQ(exists_hashset(*set, key(43)), 0);

    delete_hashset(*set, key(42));
    EXPECT_EQ(get_hashset(*set, key(42)), set->size);
    int found = 0;
    GetHashSet(*set, key(42), found);  // delete marks are not looked at
    EXPECT_EQ(found, 1);
    delete_hashset(*set, key(43));  // absent: nothing happens

    darv_test::SettingsGuard guard;
    Kmer = 4;
    auto small = init_hashset(10, 0.75f);
    small->contigs = {{0, 0}, {5, 6}};
    add_hashset(*small, key(0x1B, 1, 7));
    add_hashset(*small, key(0xE4, 2, 8));  // TGCA, number not in the table
    std::ostringstream os;
    print_hashset(*small, os);
    std::string text = os.str();
    EXPECT_NE(text.find("ACGT\t1\t7\t5\t6\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TGCA\t1\t8\t-\t-\n"), std::string::npos) << text;
    EXPECT_EQ(free_hash(small), 1);
    EXPECT_EQ(small, nullptr);
}

TEST(HashSetGrowth, ThirdKeyGrowsThreeSlotsToSeven) {
    auto set = init_hashset(3, 0.75f);
    add_hashset(*set, key(1));
    add_hashset(*set, key(2));
    testing::internal::CaptureStderr();
    add_hashset(*set, key(3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "old set->size: 3\nnew set->size: 7\n");
    EXPECT_EQ(set->size, 7u);
    EXPECT_EQ(set->max, 5u);  // 7 * 0.75 + 0.5, cut
    EXPECT_EQ(set->count, 3u);
    for (std::uint64_t k : {1u, 2u, 3u}) EXPECT_EQ(exists_hashset(*set, key(k)), 1) << k;
    EXPECT_EQ(set->array[set->size].bitSeq, 0u);
}

// Many random keys, with repeats and deletions, across many in-place growths
// against a reference map: every key keeps its first position, its unique
// mark is cleared exactly when it was added twice, deleted keys are gone and
// are dropped by the next growth.
TEST(HashSetGrowth, MatchesReferenceMapAcrossGrowths) {
    std::mt19937_64 rng(12345);
    auto set = init_hashset(3, 0.75f);
    struct Ref {
        Entity first;
        bool repeated = false;
    };
    std::map<std::uint64_t, Ref> ref;
    std::vector<std::uint64_t> keys;
    int growths = 0;
    testing::internal::CaptureStderr();
    for (std::uint32_t i = 0; i < 60000; ++i) {
        std::uint64_t code;
        // a third of the insertions repeat a key, small codes collide on purpose
        if (!keys.empty() && rng() % 3 == 0) {
            code = keys[rng() % keys.size()];
        } else {
            code = (rng() % 4 == 0) ? rng() % 5000 : rng();
        }
        const std::uint64_t before = set->size;
        add_hashset(*set, key(code, i % 77, i));
        if (set->size != before) ++growths;
        auto it = ref.find(code);
        if (it == ref.end()) {
            ref[code].first = key(code, i % 77, i);
            keys.push_back(code);
        } else {
            it->second.repeated = true;
        }
        ASSERT_LT(set->max, set->size);
        ASSERT_LE(set->count, set->max);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GE(growths, 10);
    EXPECT_EQ(set->count, ref.size());
    for (const auto& kv : ref) {
        const Entity& e = lookup(*set, kv.first);
        ASSERT_EQ(e.bitSeq, kv.first);
        EXPECT_EQ(is_unique(e), kv.second.repeated ? 0u : 1u);
        EXPECT_EQ(start_pos(e), start_pos(kv.second.first));
        EXPECT_EQ(e.contigId, kv.second.first.contigId);
    }
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t code = rng();
        if (ref.count(code) == 0) {
            EXPECT_EQ(get_hashset(*set, key(code)), set->size);
        }
    }

    // Delete every other key, then force a growth: the deleted ones are
    // dropped, the others are still found.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % 2 == 0) {
            delete_hashset(*set, key(keys[i]));
        } else {
            ++kept;
        }
    }
    testing::internal::CaptureStderr();
    enlarge_hashset(*set, 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(set->count, kept);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(exists_hashset(*set, key(keys[i])), i % 2 == 0 ? 0 : 1) << i;
    EXPECT_EQ(is_unique(set->array[set->size]), 0u);
    EXPECT_EQ(set->array[set->size].bitSeq, 0u);
}

// With a load factor just below 1 the rounded fill limit would reach the
// size; the set must still keep a free slot so that a probe for an absent
// key ends.
TEST(HashSetGrowth, FillLimitStaysBelowSize) {
    auto set = init_hashset(3, 0.99999994f);
    EXPECT_EQ(set->max, 2u);
    testing::internal::CaptureStderr();
    for (std::uint64_t k = 1; k <= 40; ++k) {
        add_hashset(*set, key(k));
        ASSERT_LT(set->max, set->size);
        ASSERT_LT(set->count, set->size);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(get_hashset(*set, key(1000)), set->size);
}

namespace {

ScaffoldInfo scaffold(const std::string& id, std::vector<std::string> contigs) {
    ScaffoldInfo s;
    s.scaffoldId = id;
    for (std::string& c : contigs) {
        ContigInfo ci;
        ci.contigSeq = std::move(c);
        s.contigsInfo.push_back(std::move(ci));
    }
    s.contigsSum = static_cast<std::uint32_t>(s.contigsInfo.size());
    return s;
}

std::uint64_t code_of_seq(const std::string& s) {
    std::uint64_t w = 0;
    Seq2Kmer(w, s);
    return w;
}

}  // namespace

TEST(ContigIndex, RepeatsLoseTheMarkNWindowsAreSkippedAndShortContigsGiveNone) {
    darv_test::SettingsGuard guard;
    Kmer = 4;
    CONTIGLEN = 8;
    // AAAA occurs twice in one contig, ACGG once in each of two scaffolds,
    // CCGT (the reverse complement of ACGG) once.
    std::vector<ScaffoldInfo> model = {
        scaffold("1", {"AAAAACGGTC", "GATTACAGA"}),
        scaffold("2", {"TTCAGACGGT", "CCGTNNGGCATT"}),
    };
    auto set = init_hashset(64, 0.75f);
    FetchKmers1(*set, model, 2);

    // Every contig is numbered, the short ones too.
    ASSERT_EQ(set->contigs.size(), 4u);
    EXPECT_EQ(is_unique(lookup(*set, code_of_seq("AAAA"))), 0u);
    EXPECT_EQ(start_pos(lookup(*set, code_of_seq("AAAA"))), 0u);
    const Entity& acgg = lookup(*set, code_of_seq("ACGG"));
    EXPECT_EQ(is_unique(acgg), 0u);
    EXPECT_EQ(where(*set, acgg), Where(0, 0));
    EXPECT_EQ(start_pos(acgg), 4u);
    // one occurrence per strand is still unique
    const Entity& ccgt = lookup(*set, code_of_seq("CCGT"));
    EXPECT_EQ(is_unique(ccgt), 1u);
    EXPECT_EQ(ccgt.contigId, 3u);
    EXPECT_EQ(where(*set, ccgt), Where(1, 1));
    EXPECT_EQ(start_pos(ccgt), 0u);
    const Entity& gcat = lookup(*set, code_of_seq("GCAT"));
    EXPECT_EQ(is_unique(gcat), 1u);
    EXPECT_EQ(start_pos(gcat), 7u);
    // Windows over N are never indexed: packed as they stand, "CGTN" would
    // enter as "CGTA" and "GTNN" as "GTCA", k-mers the assembly lacks.
    EXPECT_EQ(exists_hashset(*set, key(code_of_seq("CGTA"))), 0);
    EXPECT_EQ(exists_hashset(*set, key(code_of_seq("GTCA"))), 0);
    EXPECT_EQ(code_of_seq("CGTN"), code_of_seq("CGTA"));
    EXPECT_EQ(code_of_seq("GTNN"), code_of_seq("GTCA"));

    // A contig of exactly CONTIGLEN bases gives CONTIGLEN - Kmer + 1 k-mers,
    // one base shorter gives none.
    std::vector<ScaffoldInfo> cut = {scaffold("1", {"ACGTTGCA", "TGCATGC"})};
    auto set2 = init_hashset(64, 0.75f);
    FetchKmers1(*set2, cut, 1);
    EXPECT_EQ(set2->count, 5u);
    EXPECT_EQ(exists_hashset(*set2, key(code_of_seq("CATG"))), 0);
}

// Contig numbers beyond 2^19 and k-mer starts beyond 2^24 are kept whole.
TEST(ContigIndex, ContigNumbersPast2To19AndStartsPast2To24AreKeptWhole) {
    darv_test::SettingsGuard guard;
    Kmer = 31;
    CONTIGLEN = 70;
    const std::string tail = "ACGTTGCAGGCTAGCTAGGATCGATCGGATTACGATCGATTTACGGCATCGA";
    std::vector<ScaffoldInfo> model(2);
    model[1].contigsInfo.resize((1u << 19) + 2);
    model[1].contigsSum = static_cast<std::uint32_t>(model[1].contigsInfo.size());
    const std::uint32_t c = (1u << 19) + 1;
    model[1].contigsInfo[c].contigSeq = std::string((1u << 24) + 5, 'N') + tail;
    auto set = init_hashset(64, 0.75f);
    FetchKmers1(*set, model, 2);
    EXPECT_EQ(set->count, tail.size() - 31 + 1);
    const Entity& e = lookup(*set, code_of_seq(tail.substr(0, 31)));
    EXPECT_EQ(is_unique(e), 1u);
    EXPECT_EQ(where(*set, e), Where(1, c));
    EXPECT_EQ(start_pos(e), (1u << 24) + 5);
}

TEST(ContigIndex, EndIndexHoldsContigEndsAndSlimmingUnmarksTheMiddle) {
    darv_test::SettingsGuard guard;
    Kmer = 4;
    BIGGAPLEN = 80;  // W = 10
    auto contig = [](const std::string& seq, std::uint64_t gap) {
        ContigInfo c;
        c.contigSeq = seq;
        c.frontGapSize = gap;
        return c;
    };
    // 30 distinct bases per contig, so every k-mer is new.
    const std::string a = "CCAGTAATTTTAAAGGGCCGCCATACCTGC";
    const std::string b = "AATGCTCCTTACGGCTATTCTGTTTCAATA";
    const std::string c = "CTCAGCGTCGGAGTCATCTCTTGCACGAAG";
    ScaffoldInfo s;
    s.contigsInfo = {contig(a, 0), contig(b, 20), contig(c, 20)};
    s.contigsSum = 3;
    std::vector<ScaffoldInfo> model = {s};
    auto set = init_hashset(256, 0.75f);
    FetchKmers(*set, model, 1);
    // first contig: starts in its last 11 bases (19..26); middle contig (30 >
    // 2W): starts 0..9 and 19..26; last contig: starts 0..6.
    EXPECT_EQ(set->count, 8u + 10u + 8u + 7u);
    EXPECT_EQ(exists_hashset(*set, key(code_of_seq(a.substr(18, 4)))), 0);
    EXPECT_EQ(exists_hashset(*set, key(code_of_seq(a.substr(19, 4)))), 1);
    EXPECT_EQ(exists_hashset(*set, key(code_of_seq(b.substr(10, 4)))), 0);
    EXPECT_EQ(exists_hashset(*set, key(code_of_seq(c.substr(6, 4)))), 1);
    EXPECT_EQ(exists_hashset(*set, key(code_of_seq(c.substr(7, 4)))), 0);

    // SlimHash with MAXINSERT 10: k-mers of the 30-base contigs with
    // start >= 6 and start <= 20 lose their mark.
    MAXINSERT = 10;
    auto all = init_hashset(256, 0.75f);
    CONTIGLEN = 4;
    FetchKmers1(*all, model, 1);
    testing::internal::CaptureStderr();
    SlimHash(*all, model);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "max insert size is: 10\nunique kmer num: 81\tleft unique number: 36\n");
    EXPECT_EQ(is_unique(lookup(*all, code_of_seq(a.substr(5, 4)))), 1u);
    EXPECT_EQ(is_unique(lookup(*all, code_of_seq(a.substr(6, 4)))), 0u);
    EXPECT_EQ(is_unique(lookup(*all, code_of_seq(a.substr(20, 4)))), 0u);
    EXPECT_EQ(is_unique(lookup(*all, code_of_seq(a.substr(21, 4)))), 1u);
}

// The unique-key summary in front of the table: every unique key gets
// through, a lookup through it answers as the table does for every kind of
// key, few absent keys get through, and any change to the set drops it.
TEST(UniqueFilter, AnswersAsTheTableDoes) {
    darv_test::SettingsGuard guard;
    std::mt19937_64 rng(77);
    auto set = init_hashset(1024, 0.75f);
    std::vector<std::uint64_t> uniqueKeys, repeatKeys;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t code = rng() & kmer_mask(31);
        add_hashset(*set, key(code, 0, static_cast<std::uint32_t>(i)));
        if (i % 10 == 0) {
            add_hashset(*set, key(code, 0, 1));
            repeatKeys.push_back(code);
        } else {
            uniqueKeys.push_back(code);
        }
    }
    delete_hashset(*set, key(uniqueKeys.back()));
    const std::uint64_t deleted = uniqueKeys.back();
    uniqueKeys.pop_back();
    build_unique_filter(*set);
    ASSERT_FALSE(set->uniqueFilter.words.empty());

    auto through_filter = [&](std::uint64_t code) -> const Entity& {
        const Entity k = key(code);
        return find_unique_slot(*set, k, hash_code(k));
    };
    for (std::uint64_t code : uniqueKeys) {
        ASSERT_TRUE(may_be_unique(*set, hash_code(key(code))));
        const Entity& e = through_filter(code);
        ASSERT_EQ(&e, &lookup(*set, code));
        ASSERT_EQ(is_unique(e), 1u);
    }
    for (std::uint64_t code : repeatKeys) ASSERT_EQ(is_unique(through_filter(code)), 0u);
    EXPECT_EQ(is_unique(through_filter(deleted)), 0u);
    int passed = 0;
    const int absent = 20000;
    for (int i = 0; i < absent; ++i) {
        const std::uint64_t code = rng() & kmer_mask(31);
        if (get_hashset(*set, key(code)) != set->size) continue;
        EXPECT_EQ(is_unique(through_filter(code)), 0u);
        passed += may_be_unique(*set, hash_code(key(code))) ? 1 : 0;
    }
    EXPECT_LT(passed, absent / 50);  // well under 2% of absent keys reach the table

    // A key added after the summary is found: the addition dropped it.
    const std::uint64_t late = 0x123456789ull;
    ASSERT_EQ(get_hashset(*set, key(late)), set->size);
    add_hashset(*set, key(late, 0, 5));
    EXPECT_TRUE(set->uniqueFilter.words.empty());
    EXPECT_EQ(is_unique(through_filter(late)), 1u);
    // So does a deletion and a growth.
    build_unique_filter(*set);
    delete_hashset(*set, key(late));
    EXPECT_TRUE(set->uniqueFilter.words.empty());
    build_unique_filter(*set);
    enlarge_hashset(*set, 1);
    EXPECT_TRUE(set->uniqueFilter.words.empty());
}
