// Putting the quiz at rest, starting a session and a problem, and loading the current user's figures.
#pragma once

#include <cstdint>

// "Ready?" / "Click screen to start", the mode label of the selection, and a new session.
void show_ready();

// Idle state, zero times and counts, an empty verdict, a new session log that opens with
// the mode label, and the current user's figures with both score texts.
void reset_session();

// The current user's name and the halves of the statistics word for the selected operation
// and range. The run's counts and both score texts are left as they are.
void load_user_scores();

// Shown in place of the learner's name when the learners' file is not open (it could not be
// mapped again after it grew): answers are judged and shown, but not kept.
constexpr char not_saved_text[] = "Not saved";
void show_not_saved();

// Starts the next problem when none is being answered and the worker has no request (click
// or Enter).
void start_problem();

// The menu's choices of learner (the n-th listed), range and operation, each starting a new run
// at "Ready?". The settings take them at once; the new run follows at once when the worker is
// free, or when it hands back its request (after a Results dialog). Nothing happens once
// quitting has begun.
void choose_user(uint32_t n);
void choose_range(uint32_t r);
void choose_operation(uint32_t o);
