// The answer log: a record's bytes, the reader against records written by hand, a torn tail, a bad checksum, another version and a folder that cannot be written.
#include "store/fact_log.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <string>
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
    std::vector<uint32_t> ids;
    *count = read_fact_log(
        path.c_str(), [](void* c, const fact_answer& f) { static_cast<std::vector<uint32_t>*>(c)->push_back(f.learner_id); },
        &ids);
    return ids;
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
