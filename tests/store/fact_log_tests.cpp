// The answer log: a record's bytes, the reader against records written by hand, a torn tail, a bad checksum, another version and a folder that cannot be written.
#include "store/fact_log.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

fact_answer sample()
{
    fact_answer f{};
    f.learner_id = 0x12345678;
    f.day = 20000;
    f.operation = 2;
    f.range = 1;
    f.mix = true;
    f.verdict = verdict_wrong;
    f.a = 7;
    f.b = 8;
    f.typed = 54;
    f.typed_digits = 4; // "0054"
    f.expected = 56;
    f.ms = 4321;
    return f;
}

// The sample's bytes, written out by hand from the format.
const std::vector<uint8_t> sample_bytes = {
    0x78, 0x56, 0x34, 0x12, // learner id
    0x20, 0x4E, 0x00, 0x00, // day 20000
    0x01, 0x02, 0x01, 0x05, // an answer, Mul drawn, range 1, a Mix run and a wrong verdict (1 | 2 << 1)
    0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, // 7 and 8, as shown
    0x36, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // typed 54, in four digits
    0x38, 0x00, 0x00, 0x00, 0xE1, 0x10, 0x00, 0x00, // right answer 56, 4321 ms
};

std::vector<uint8_t> header()
{
    std::vector<uint8_t> h = {'S', 'U', 'T', 'R', 'F', 'A', 'C', 'T', 1, 0, 0, 0, 40, 0, 0, 0};
    return h;
}

std::vector<uint8_t> record_of(const fact_answer& f)
{
    uint8_t bytes[fact_record_size];
    encode_fact(f, bytes);
    return std::vector<uint8_t>(bytes, bytes + sizeof bytes);
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint32_t> ids_in(const std::string& path, int64_t* count)
{
    struct : fact_log_reader {
        std::vector<uint32_t> ids;
        void answer(const fact_answer& f) override { ids.push_back(f.learner_id); }
    } reader;
    *count = read_fact_log(path.c_str(), &reader);
    return reader.ids;
}

} // namespace

TEST(FactLog, ARecordIsItsBytesAndBackWithItsChecksum)
{
    std::vector<uint8_t> bytes = record_of(sample());
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 36), sample_bytes);
    uint32_t crc = crc32_of(sample_bytes.data(), 36);
    EXPECT_EQ(bytes[36] | bytes[37] << 8 | bytes[38] << 16 | static_cast<uint32_t>(bytes[39]) << 24, crc);
    EXPECT_EQ(crc32_of(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u) << "the CRC-32 of zip";

    fact_answer back{};
    ASSERT_TRUE(decode_fact(bytes.data(), &back));
    EXPECT_EQ(back.learner_id, 0x12345678u);
    EXPECT_EQ(back.typed_digits, 4);
    EXPECT_TRUE(back.mix);
    EXPECT_EQ(back.verdict, verdict_wrong);
    bytes[13] ^= 1; // one bit of the first number
    EXPECT_FALSE(decode_fact(bytes.data(), &back));
    EXPECT_EQ(day_of(116444736000000000ull + 86400ull * 10000000ull * 3), 3u) << "three days after 1970-01-01";
}

// Whatever happened to the end of the log, every record before it is read, the rest is kept
// aside, and the log goes on after the last good record.
TEST(FactLog, ATornOrDamagedTailIsSetAsideAndTheLogGoesOn)
{
    fact_answer first = sample(), second = sample();
    second.learner_id = 2;
    std::vector<uint8_t> whole = record_of(second), damaged = whole;
    damaged[20] ^= 0xFF;
    const struct {
        const char* what;
        std::vector<uint8_t> tail;
    } cases[] = {
        {"a record cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 17)},
        {"a bad checksum", damaged},
        {"a bad checksum, then a good record", damaged + whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_folder folder;
        std::string table = folder.path("SUTR.lbf");
        ASSERT_TRUE(write_bytes(table + " facts", header() + record_of(first) + c.tail));
        fact_log log{};
        open_fact_log(&log, table.c_str());
        EXPECT_EQ(log.state, fact_log_state::open);
        EXPECT_EQ(read_bytes(table + " facts Torn"), c.tail) << "kept, in a file of its own";
        append_fact(&log, second);
        close_fact_log(&log);
        int64_t count = 0;
        EXPECT_EQ(ids_in(table + " facts", &count), (std::vector<uint32_t>{0x12345678u, 2u}));
        EXPECT_EQ(count, 2);
    }
}

TEST(FactLog, ALogItCannotWriteStopsQuietlyAndLosesNothing)
{
    test_folder folder;
    std::string table = folder.path("SUTR.lbf");
    // A new log starts with its header.
    fact_log log{};
    open_fact_log(&log, table.c_str());
    EXPECT_EQ(log.state, fact_log_state::open);
    close_fact_log(&log);
    EXPECT_EQ(read_bytes(table + " facts"), header());

    // Another version is left as it is, and not written.
    std::vector<uint8_t> other = header() + record_of(sample());
    other[8] = 2;
    ASSERT_TRUE(write_bytes(table + " facts", other));
    open_fact_log(&log, table.c_str());
    EXPECT_EQ(log.state, fact_log_state::other_version);
    append_fact(&log, sample());
    close_fact_log(&log);
    EXPECT_EQ(read_bytes(table + " facts"), other);
    int64_t count = 0;
    ids_in(table + " facts", &count);
    EXPECT_EQ(count, -1);

    // A folder that is not there: nothing is written, and the quiz goes on.
    std::string missing = folder.path("gone/SUTR.lbf");
    open_fact_log(&log, missing.c_str());
    EXPECT_EQ(log.state, fact_log_state::unreachable);
    append_fact(&log, sample());
    close_fact_log(&log);
    EXPECT_FALSE(plat::file_exists((missing + " facts").c_str()));
}

namespace {

bool same_tally(const fact_tally& x, const fact_tally& y)
{
    return std::tie(x.learner_id, x.operation, x.a, x.b, x.ranges, x.tries, x.wrong, x.in_time, x.best_ms, x.last_ms,
                    x.last_verdict, x.last_mix, x.last_slash, x.recent_fluent, x.last_wrong, x.last_wrong_digits) ==
           std::tie(y.learner_id, y.operation, y.a, y.b, y.ranges, y.tries, y.wrong, y.in_time, y.best_ms, y.last_ms,
                    y.last_verdict, y.last_mix, y.last_slash, y.recent_fluent, y.last_wrong, y.last_wrong_digits);
}

// Every figure a reader can take from the log: its facts, weeks and starts.
void expect_same_book(const std::string& before_path, const std::string& after_path)
{
    fact_book before, after;
    ASSERT_GT(read_fact_log(before_path.c_str(), &before), 0);
    ASSERT_GT(read_fact_log(after_path.c_str(), &after), 0);
    ASSERT_EQ(before.facts.size(), after.facts.size());
    for (const auto& [key, tally] : before.facts)
        EXPECT_TRUE(after.facts.count(key) && same_tally(tally, after.facts[key])) << std::get<2>(key);
    ASSERT_EQ(before.weeks.size(), after.weeks.size());
    for (const auto& [key, w] : before.weeks)
        EXPECT_TRUE(after.weeks.count(key) && after.weeks[key].answers == w.answers &&
                    after.weeks[key].in_time == w.in_time);
    ASSERT_EQ(before.starts.size(), after.starts.size());
    EXPECT_EQ(before.starts.front().counted_before, after.starts.front().counted_before);
}

} // namespace

// Past its limit the log folds its oldest answers into totals on opening: every figure stays,
// the newest answers stay byte for byte, and a fact answered more often than a 16-bit count
// holds is split over records that add up to it.
TEST(FactLog, FoldingKeepsEveryFigureAndTheNewestAnswersAsTheyAre)
{
    test_folder folder;
    std::string table = folder.path("SUTR.lbf"), log_path = table + " facts", copy = folder.path("before");
    std::vector<uint8_t> bytes = header();
    uint8_t start[fact_record_size];
    encode_start(learner_start{7, 20000, 12}, start);
    bytes.insert(bytes.end(), start, start + sizeof start);
    const size_t answers = fold_from_bytes / fact_record_size + 10;
    for (size_t i = 0; i < answers; i++) {
        fact_answer f = sample();
        bool first_fact = i < 70000; // one fact answered 70,000 times first
        f.learner_id = i % 5 == 0 && !first_fact ? 7 : 0x12345678;
        f.day = 20000 + static_cast<uint32_t>(i / 20000); // several weeks
        f.a = first_fact ? 7 : 2 + static_cast<uint32_t>(i % 9);
        f.b = first_fact ? 8 : 3 + static_cast<uint32_t>(i % 4);
        f.range = static_cast<uint8_t>(i % 3);
        f.verdict = static_cast<uint8_t>(i * 7 % 11 % 3);
        f.ms = 500 + static_cast<uint32_t>(i * 37 % 5000);
        f.typed = static_cast<uint32_t>(i % 100);
        std::vector<uint8_t> record = record_of(f);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    ASSERT_TRUE(write_bytes(log_path, bytes) && write_bytes(copy, bytes));
    ASSERT_TRUE(write_bytes(log_path + " New", {1, 2, 3})) << "a fold cut short before";

    fact_log log{};
    open_fact_log(&log, table.c_str());
    EXPECT_EQ(log.state, fact_log_state::open);
    EXPECT_TRUE(fact_log_holds(log, 7) && fact_log_holds(log, 0x12345678) && !fact_log_holds(log, 8));
    close_fact_log(&log);
    EXPECT_FALSE(plat::file_exists((log_path + " New").c_str()));
    std::vector<uint8_t> folded = read_bytes(log_path);
    size_t kept = fold_keep_answers * fact_record_size;
    ASSERT_LT(folded.size(), kept + 1000 * fact_record_size) << "bounded";
    EXPECT_TRUE(std::equal(folded.end() - kept, folded.end(), bytes.end() - kept)) << "the newest, as they were";
    expect_same_book(copy, log_path);

    // Folding a folded log again, down to two answers, still keeps every figure.
    ASSERT_TRUE(fold_fact_log(log_path.c_str(), 2));
    expect_same_book(copy, log_path);
    EXPECT_FALSE(fold_fact_log(log_path.c_str(), 2)) << "nothing more to fold";
}
