// Scoring one judged answer: the user's statistics word, the session counts, the score texts and the log line.
#pragma once

#include "store/fact_log.h"

#include <cstdint>

// The statistics word after one more answer: the low half (answered) and, for an answer
// correct in time, the high half (correct) rise by one. Each half stops at 65,535 and the
// correct half never exceeds the answered half, so one count never spills into the other.
uint32_t raise_statistics(uint32_t word, bool correct_in_time);

// Scores the answer now on screen (correct 1 or 0) for the learner, operation and range its
// problem was drawn for, and logs it while the session log is under its limit. When fact is
// given, it is filled with the answer's record for the answer log (the learner gets its id at
// its first answer, and start then says how many answers the table counted for it before this
// one; otherwise start's id is 0); false when the table could not keep the answer.
bool record_answer(uint32_t correct, fact_answer* fact = nullptr, learner_start* start = nullptr);
