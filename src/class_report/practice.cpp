// Each learner's facts, weeks and facts to practise next, from the answer log beside the learners' file.
#include "class_report/practice.h"

#include "store/fact_log.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace {

// The whole log added up, and besides each fact's wrong answers as typed: a folded fact's last
// wrong answer first, then every wrong answer after it.
struct practice_book : fact_book {
    std::map<fact_key, std::vector<std::string>> wrongly;

    void answer(const fact_answer& f) override
    {
        fact_book::answer(f);
        if (f.verdict == verdict_wrong)
            wrongly[fact_key{f.learner_id, f.operation, f.a, f.b}].push_back(as_typed(f.typed, f.typed_digits));
    }
    void totals(const fact_tally& t) override
    {
        fact_book::totals(t);
        // A tally too large for one record comes in several, each with the same last wrong answer.
        std::vector<std::string>& typed = wrongly[fact_key{t.learner_id, t.operation, t.a, t.b}];
        if (t.last_wrong_digits > 0 && typed.empty())
            typed.push_back(as_typed(t.last_wrong, t.last_wrong_digits));
    }
};

// Most often wrong first; then never right, then the slowest at best.
bool needs_more(const fact_summary& a, const fact_summary& b)
{
    if (a.wrong != b.wrong)
        return a.wrong > b.wrong;
    uint32_t slow_a = a.best_ms == 0 ? UINT32_MAX : a.best_ms, slow_b = b.best_ms == 0 ? UINT32_MAX : b.best_ms;
    return slow_a > slow_b;
}

bool to_practise(const fact_tally& t) { return t.wrong > 0 || t.best_ms == 0 || t.best_ms > fluent_ms; }

// The class's missed facts, found by the fact: where each stands in the list.
struct missed_list {
    std::vector<missed_fact>* list;
    std::map<std::tuple<uint8_t, uint32_t, uint32_t>, size_t> at;

    explicit missed_list(std::vector<missed_fact>* missed) : list(missed)
    {
        for (size_t i = 0; i < list->size(); i++)
            at[{(*list)[i].operation, (*list)[i].a, (*list)[i].b}] = i;
    }

    void count(const fact_tally& t, const std::string& shown)
    {
        auto [where, is_new] = at.try_emplace({t.operation, t.a, t.b}, list->size());
        if (is_new)
            list->push_back(missed_fact{shown, t.operation, t.a, t.b, 0, 0});
        missed_fact& m = (*list)[where->second];
        m.learners++;
        m.times += t.wrong;
    }
};

// The answers the learners' file has counted for a learner, over every operation and range.
uint32_t counted_in_file(const learner& l)
{
    uint32_t total = 0;
    for (const auto& operation : l.score.ranges)
        for (const range_score& s : operation)
            total += s.answered;
    return total;
}

// True when the file counts answers of this learner that the log does not hold. A learner's id is
// drawn at its first answer with a log, and its start record says what the file had counted
// before; without a start record, only a learner with nothing at all in the log is sure to be
// missing answers.
bool answers_missing(const learner& l, const std::map<uint32_t, uint32_t>& counted_before)
{
    uint32_t logged = 0;
    for (const fact_tally& t : l.facts)
        logged += t.tries;
    auto start = counted_before.find(l.id);
    if (start == counted_before.end())
        return logged == 0;
    return counted_in_file(l) > start->second + logged;
}

std::string learners_text(size_t n) { return std::to_string(n) + (n == 1 ? " learner" : " learners"); }

} // namespace

void keep_most_missed(std::vector<missed_fact>* missed)
{
    std::stable_sort(missed->begin(), missed->end(), [](const missed_fact& a, const missed_fact& b) {
        return a.learners != b.learners ? a.learners > b.learners : a.times > b.times;
    });
    if (missed->size() > class_missed_limit)
        missed->resize(class_missed_limit);
}

std::string shown_problem(uint8_t operation, uint32_t a, uint32_t b, bool slash)
{
    static const char* const signs[] = {" + ", " - ", " X ", " : "};
    std::string shown = std::to_string(a);
    if (operation > 3)
        return shown; // a square shows its number alone
    shown += operation == 3 && slash ? " / " : signs[operation];
    return shown + std::to_string(b);
}

std::string as_typed(uint32_t typed, uint8_t digits)
{
    std::string text = std::to_string(typed);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return text;
}

fact_state state_of(const fact_tally* t)
{
    if (!t || t->tries == 0)
        return fact_state::unseen;
    if (t->last_verdict == verdict_wrong)
        return fact_state::not_known;
    uint8_t recent = t->recent_fluent & 7;
    int fluent_of_three = (recent & 1) + (recent >> 1 & 1) + (recent >> 2 & 1);
    return fluent_of_three >= 2 ? fact_state::fluent : fact_state::slow;
}

const char* state_words(fact_state s)
{
    switch (s) {
    case fact_state::not_known: return "not known";
    case fact_state::slow: return "known but slow";
    case fact_state::fluent: return "fluent";
    default: return "not yet seen";
    }
}

std::string read_practice(const source_file& source, size_t source_index, std::vector<learner>& learners,
                          std::vector<missed_fact>* missed, bool* read)
{
    if (read)
        *read = false;
    std::string path = source.path + fact_log_suffix;
    practice_book book;
    if (read_fact_log(path.c_str(), &book) < 0) {
        if (plat::file_exists(path.c_str()))
            return "its answer log could not be read";
        size_t answered = std::count_if(learners.begin(), learners.end(), [&](const learner& l) {
            return l.source == source_index && l.id != 0;
        });
        if (answered == 0)
            return "no answer log beside it";
        return "no answer log beside it, though " + std::to_string(answered) +
               (answered == 1 ? " of its learners has" : " of its learners have") +
               " answered since answers were first logged: it was moved or deleted, or its folder could not be "
               "written";
    }
    if (read)
        *read = true;
    std::map<uint32_t, learner*> by_id;
    for (learner& l : learners)
        if (l.source == source_index && l.id != 0)
            by_id[l.id] = &l;
    std::optional<missed_list> class_missed;
    if (missed)
        class_missed.emplace(missed);
    for (auto& [key, tally] : book.facts) {
        auto found = by_id.find(std::get<0>(key));
        if (found == by_id.end())
            continue; // a learner no longer in the file
        std::string shown = shown_problem(tally);
        if (class_missed && tally.wrong > 0)
            class_missed->count(tally, shown);
        learner& l = *found->second;
        l.facts.push_back(tally);
        if (!to_practise(tally))
            continue;
        fact_summary s{shown, tally.tries, tally.wrong, tally.in_time, tally.best_ms, {}};
        if (auto typed = book.wrongly.find(key); typed != book.wrongly.end())
            s.wrongly = std::move(typed->second);
        l.practise.push_back(std::move(s));
    }
    for (const auto& [key, week] : book.weeks)
        if (auto found = by_id.find(key.first); found != by_id.end())
            found->second->weeks.push_back(week);
    std::map<uint32_t, uint32_t> counted_before;
    for (const learner_start& start : book.starts)
        counted_before.emplace(start.learner_id, start.counted_before);
    size_t missing = 0;
    for (auto& [id, l] : by_id) {
        std::stable_sort(l->practise.begin(), l->practise.end(), needs_more);
        if (l->practise.size() > practise_limit)
            l->practise.resize(practise_limit);
        missing += answers_missing(*l, counted_before);
    }
    if (missing == 0)
        return std::string();
    return "its answer log stopped for a while: answers of " + learners_text(missing) + " are not in it";
}
