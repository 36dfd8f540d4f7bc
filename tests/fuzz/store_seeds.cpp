// Writes the store fuzzer's first inputs: real store files made by the store itself, each followed by a script touching every operation.
// Usage: store_seeds FOLDER
#include "store/store.h"
#include "store/user_table.h"
#include "text/text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// One call of each operation, in the harness's script language (opcode, then arguments).
const std::vector<uint8_t> every_operation = {
    2,  1,                           // walk, reading field 1
    3,  1,  1,                       // read record 1, field 1
    4,  2,  3,  9, 0, 0, 0,          // record 2, field 3 := 9
    5,  1,  1,  3, 'Z', 'e', 'd',    // record 1, field 1 := "Zed"
    6,                               // add a record
    7,  0,  5,                       // delete record 0
    8,  1,  3,                       // copy record 1 over record 3
    9,  0,  2,  'i', 'p',            // find "ip" after record 0
    10, 1,  2,                       // sort by field 1, following record 2
    11,                              // compact
    12,                              // resize
    13, 3,  'A', 'n', 'n',           // add the learner "Ann"
    14, 1,                           // the sample learners, following record 1
    15, 0,  10, 0, 0, 0,             // first live record
    1,                               // close
    0,  1,                           // open again, writable
    6,  6,  6,  6,  6,  6,  6,  6,   // grow
};

void write_seed(const std::string& folder, const std::string& name, std::vector<uint8_t> bytes)
{
    bytes.insert(bytes.end(), every_operation.begin(), every_operation.end());
    bytes.push_back(static_cast<uint8_t>(every_operation.size()));
    if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A small store with the given field types and a few records, some live, some deleted.
std::vector<uint8_t> small_store(const std::string& path, const std::vector<uint32_t>& types)
{
    store_state s{};
    text_copy(s.path, path.c_str());
    s.field_count = static_cast<uint32_t>(types.size());
    if (!create_store(&s))
        return {};
    for (uint32_t k = 1; k <= types.size(); k++)
        define_field(&s, k, types[k - 1]);
    finish_definition(&s);
    close_store(&s);
    s.writable = true;
    open_store(&s);
    for (int i = 0; i < 6; i++) {
        int32_t r = add_record(&s);
        s.scratch_number = 10 - i;
        text_copy(s.scratch_text, i % 2 ? "Kip" : "Tova");
        write_field(&s, r, 1);
    }
    set_status(&s, 2, status_deleted);
    close_store(&s);
    return file_bytes(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_seeds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    std::string scratch = folder + "/.scratch.lbf";

    store_state table{};
    text_copy(table.path, scratch.c_str());
    if (!create_user_table(&table) || !ensure_sample_users(&table)) {
        std::fprintf(stderr, "store_seeds: cannot make a user table in %s\n", folder.c_str());
        return 1;
    }
    text_copy(table.scratch_text, "likes sums");
    write_field(&table, 0, field_user_notes);
    table.scratch_number = 0x00030005;
    write_field(&table, 1, statistics_field(2, 3));
    close_store(&table);
    write_seed(folder, "user-table", file_bytes(scratch));

    write_seed(folder, "numbers", small_store(scratch, {2, 0, 1}));
    write_seed(folder, "texts", small_store(scratch, {12, 2, 10}));
    write_seed(folder, "odd-record-size", small_store(scratch, {0}));
    std::remove(scratch.c_str());
    return 0;
}
