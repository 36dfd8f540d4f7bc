// What the answer log beside a learners' file says of each learner: the facts to practise next.
#pragma once

#include "class_report/class_data.h"
#include "store/fact_log.h"

#include <string>
#include <vector>

// At most this many facts to practise next, for each learner.
constexpr size_t practise_limit = 10;

// Reads the log beside the learners' file of source (its path + " facts") and gives each of that
// source's learners its facts to practise next: those most often wrong first, then those never
// answered right or slower than three seconds at best, the slowest first. Returns what to say of
// the log ("no answer log beside it", ...), empty when it was read.
std::string read_practice(const source_file& source, size_t source_index, std::vector<learner>& learners,
                          std::vector<missed_fact>* missed = nullptr);

// At most this many facts in the class's list of the facts most often missed.
constexpr size_t class_missed_limit = 10;

// The facts missed by the most learners (then most often), from what read_practice gathered.
void keep_most_missed(std::vector<missed_fact>* missed);

// The problem as the program showed it, from a record of the log.
std::string shown_problem(const fact_answer& f);
