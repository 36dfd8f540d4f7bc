// What the answer log beside a learners' file says of each learner: its facts, its weeks and the facts to practise next.
#pragma once

#include "class_report/class_data.h"
#include "store/fact_log.h"

#include <string>
#include <vector>

// At most this many facts to practise next, for each learner.
constexpr size_t practise_limit = 10;

// Reads the log beside the learners' file of source (its path + " facts") and gives each of that
// source's learners its facts, its weeks and its facts to practise next: those most often wrong
// first, then those never answered right or slower than three seconds at best, the slowest first.
// Returns what to say of the log ("no answer log beside it", "its answer log stopped for a
// while: ..."), empty when it was read and holds every answer the file counts; *read is true
// when it was read at all.
std::string read_practice(const source_file& source, size_t source_index, std::vector<learner>& learners,
                          std::vector<missed_fact>* missed = nullptr, bool* read = nullptr);

// At most this many facts in the class's list of the facts most often missed.
constexpr size_t class_missed_limit = 10;

// The facts missed by the most learners (then most often), from what read_practice gathered.
void keep_most_missed(std::vector<missed_fact>* missed);

// The problem as the program showed it: "7 + 5", "56 : 8" or "56 / 8", a square's number alone.
std::string shown_problem(uint8_t operation, uint32_t a, uint32_t b, bool slash);
inline std::string shown_problem(const fact_tally& t) { return shown_problem(t.operation, t.a, t.b, t.last_slash); }

// Digits as they stood on the screen, leading zeros too: 130 in four digits is "0130".
std::string as_typed(uint32_t typed, uint8_t digits);

// How far a learner has come with one fact.
enum class fact_state { unseen, not_known, slow, fluent };

// Never answered; last answered wrongly; right at last, and at least 2 of the last 3 answers in
// time within fluent_ms; otherwise known but slow. A null tally is a fact never answered.
fact_state state_of(const fact_tally* t);

// "not yet seen", "not known", "known but slow", "fluent".
const char* state_words(fact_state s);
