// Putting the quiz at rest, starting a session and a problem, and loading the current user's figures.
#pragma once

// "Ready?" / "Click screen to start", the mode label of the selection, and a new session.
void show_ready();

// Idle state, zero times and counts, an empty verdict, a new session log that opens with
// the mode label, and the current user's figures with both score texts.
void reset_session();

// The current user's name and the halves of the statistics word for the selected operation
// and range; zeroes the session counts. Score texts keep their wording.
void load_user_scores();

// Starts the next problem when none is being answered (click or Enter).
void start_problem();
