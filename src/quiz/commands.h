// What the interface thread's commands decide, below the window: choices while the worker is busy, Options' store, the User Details round trip, the session end and the exit.
//
// The shell turns messages into these calls and gives the quiz view the dialogs they need; the
// soak drives the same calls with fake dialogs. None of them waits for a worker that is busy with
// the learner: see quiz/protocol.h. The menu's choices of mode, level and learner are in
// quiz/session.h.
#pragma once

#include <cstddef>
#include <cstdint>

// The values the Options dialog shows when OK is pressed.
struct options_choice {
    uint32_t confirm_quit;
    uint32_t advance_mode;
    uint32_t auto_end;
    uint32_t division_symbol;
    uint32_t window_alpha;
};

// What the popup menu lists: each live learner in record order, n counting from 0, at most
// limit of them. The names are read straight from the records, without the exchange areas the
// worker may be using; a re-sort of the table (request 7) is waited out first.
void list_learners(uint32_t limit, void (*each)(void* context, uint32_t n, const char* name), void* context);

// The learner the menu's "Edit " item names: the one chosen last, read from the table (so also
// while the worker has yet to show the choice), or the name on the view when the table cannot
// give one ("Not saved").
void edit_item_name(char* out, size_t cap);

// Options closed with OK: the settings take the values at once, and the learner's figures are
// loaded again, at once or at the worker's hand-back. The run stays whole.
void store_options(const options_choice& chosen);

// Add User (5) and Edit (3): the worker is asked for the User Details dialog, at once or as soon
// as it is free (after a Results dialog).
void add_user_command();
void edit_user_command();

// Command 2018, which the worker posts while it holds 3 or 5: the dialog, then request 7.
void user_details_command();

// The exit command (also WM_CLOSE): a second one while quitting ends at once (command 2012);
// otherwise, once confirmed, the placement is kept, quitting begins and every open dialog is
// closed as its Cancel would, so that the worker ends within a pass.
void exit_command();

// A system session end: parks the worker (at most park_wait_ms), saves the settings and, when
// it was parked, closes, stamps and backs up the user table. If the session goes on, the table
// is opened again and the worker let go. Without parking, the table is left to the worker and
// only flushed to the disk. True when the table was saved and backed up.
constexpr uint32_t park_wait_ms = 700;
bool end_system_session(bool ending);

// After the message loop: waits at most worker_end_wait_ms for the worker to end, then saves the
// settings and, when it has ended, closes, stamps and backs up the user table. A worker that
// never ends keeps the table: it is only flushed, and the backup stays as the last exit left it.
// True when the worker had ended; only then may what it uses be freed.
constexpr uint32_t worker_end_wait_ms = 10000;
bool finish_exit();
