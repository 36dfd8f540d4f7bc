// The facts each learner should practise next, from the answer log beside the learners' file.
#include "class_report/practice.h"

#include "store/fact_log.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The typed digits as they stood on the screen, leading zeros too.
std::string as_typed(const fact_answer& f)
{
    std::string digits = std::to_string(f.typed);
    if (digits.size() < f.typed_digits)
        digits.insert(0, f.typed_digits - digits.size(), '0');
    return digits;
}

using fact_key = std::tuple<uint32_t, uint8_t, uint32_t, uint32_t, bool>; // learner, operation, numbers, slash

struct gathered : fact_log_reader {
    std::map<fact_key, fact_summary> facts;
    void answer(const fact_answer& f) override;
};

void gathered::answer(const fact_answer& f)
{
    fact_summary& s = facts[fact_key{f.learner_id, f.operation, f.a, f.b, f.slash}];
    if (s.shown.empty())
        s.shown = shown_problem(f);
    s.tries++;
    if (f.verdict == verdict_wrong) {
        s.wrong++;
        s.wrongly.push_back(as_typed(f));
        return;
    }
    if (f.verdict == verdict_in_time)
        s.in_time++;
    if (s.best_ms == 0 || f.ms < s.best_ms)
        s.best_ms = f.ms == 0 ? 1 : f.ms;
}

// Most often wrong first; then never right, then the slowest at best.
bool needs_more(const fact_summary& a, const fact_summary& b)
{
    if (a.wrong != b.wrong)
        return a.wrong > b.wrong;
    uint32_t slow_a = a.best_ms == 0 ? UINT32_MAX : a.best_ms, slow_b = b.best_ms == 0 ? UINT32_MAX : b.best_ms;
    return slow_a > slow_b;
}

bool to_practise(const fact_summary& s) { return s.wrong > 0 || s.best_ms == 0 || s.best_ms > fluent_ms; }

} // namespace

void keep_most_missed(std::vector<missed_fact>* missed)
{
    std::stable_sort(missed->begin(), missed->end(), [](const missed_fact& a, const missed_fact& b) {
        return a.learners != b.learners ? a.learners > b.learners : a.times > b.times;
    });
    if (missed->size() > class_missed_limit)
        missed->resize(class_missed_limit);
}

std::string shown_problem(const fact_answer& f)
{
    static const char* const signs[] = {" + ", " - ", " X ", " : "};
    std::string shown = std::to_string(f.a);
    if (f.operation > 3)
        return shown; // a square shows its number alone
    shown += f.operation == 3 && f.slash ? " / " : signs[f.operation];
    return shown + std::to_string(f.b);
}

std::string read_practice(const source_file& source, size_t source_index, std::vector<learner>& learners,
                          std::vector<missed_fact>* missed)
{
    std::string path = source.path + fact_log_suffix;
    gathered all;
    if (read_fact_log(path.c_str(), &all) < 0)
        return plat::file_exists(path.c_str()) ? "its answer log could not be read" : "no answer log beside it";
    std::map<uint32_t, std::vector<fact_summary>> by_learner;
    for (auto& [key, summary] : all.facts) {
        if (to_practise(summary))
            by_learner[std::get<0>(key)].push_back(summary);
        if (missed && summary.wrong > 0) {
            auto same = std::find_if(missed->begin(), missed->end(),
                                     [&](const missed_fact& m) { return m.shown == summary.shown; });
            if (same == missed->end())
                same = missed->insert(missed->end(), missed_fact{summary.shown, 0, 0});
            same->learners++;
            same->times += summary.wrong;
        }
    }
    for (learner& l : learners) {
        if (l.source != source_index || l.id == 0)
            continue;
        auto found = by_learner.find(l.id);
        if (found == by_learner.end())
            continue;
        std::vector<fact_summary>& facts = found->second;
        std::stable_sort(facts.begin(), facts.end(), needs_more);
        if (facts.size() > practise_limit)
            facts.resize(practise_limit);
        l.practise = facts;
    }
    return std::string();
}
