// The answer log's cost: one record appended and put on the disk, as the worker does after every answer, and a full log folded as the program starts.
#include "bench.h"

#include "store/fact_log.h"

#include <string>
#include <vector>

namespace {

// A log just past the folding limit, of one learner's answers over the Mul 1-20 facts; then the
// opening that folds it, timed.
bool time_fold(const std::string& folder)
{
    std::string table = folder + "Full.lbf", path = table + fact_log_suffix;
    std::vector<uint8_t> bytes = {'S', 'U', 'T', 'R', 'F', 'A', 'C', 'T', 1, 0, 0, 0, 40, 0, 0, 0};
    fact_answer f{};
    f.learner_id = 1;
    f.operation = 2;
    f.range = 3;
    uint8_t record[fact_record_size];
    for (uint32_t i = 0; bytes.size() <= fold_from_bytes; i++) {
        f.a = 1 + i % 20;
        f.b = 1 + i / 20 % 20;
        f.expected = f.a * f.b;
        f.day = 20000 + i / 500;
        f.ms = 1000 + i % 4000;
        encode_fact(f, record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    plat::file out = plat::open_file(path.c_str(), plat::access_write, plat::share_none, plat::create_always);
    bool written = out && plat::write_file(out, bytes.data(), static_cast<uint32_t>(bytes.size()));
    plat::close_file(out);
    if (!written)
        return false;
    fact_log log{};
    double start = now_ms();
    open_fact_log(&log, table.c_str());
    double took = now_ms() - start;
    close_fact_log(&log);
    uint64_t size = 0;
    plat::file folded = plat::open_file(path.c_str(), plat::access_read, plat::share_read, plat::open_existing);
    bool smaller = folded && plat::file_size(folded, &size) && size < bytes.size();
    plat::close_file(folded);
    print_figure("facts.fold", took);
    return smaller;
}

} // namespace

// facts FOLDER: 200 answers appended to a fresh log in FOLDER, each timed; then a full log folded.
int bench_facts(const std::vector<std::string>& args)
{
    if (args.empty())
        return 2;
    std::string table = args[0] + "SUTR.lbf";
    fact_log log{};
    open_fact_log(&log, table.c_str());
    if (log.state != fact_log_state::open)
        return 1;
    fact_answer f{};
    f.learner_id = 1;
    f.operation = 2;
    f.a = 7;
    f.b = 8;
    f.expected = 56;
    std::vector<double> times;
    for (uint32_t i = 0; i < 200; i++) {
        f.typed = i;
        double start = now_ms();
        append_fact(&log, f);
        times.push_back(now_ms() - start);
    }
    close_fact_log(&log);
    if (log.state != fact_log_state::closed)
        return 1;
    print_figure("facts.append.median", median(times));
    print_figure("facts.append.worst", worst(times));
    return time_fold(args[0]) ? 0 : 1;
}
