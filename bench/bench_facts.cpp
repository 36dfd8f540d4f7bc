// The answer log's cost to the worker: one record appended and put on the disk, as after every answer.
#include "bench.h"

#include "store/fact_log.h"

#include <string>
#include <vector>

// facts FOLDER: 200 answers appended to a fresh log in FOLDER, each timed.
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
    return 0;
}
