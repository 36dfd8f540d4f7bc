// The end of a run: the summary line of the session log and the Results dialog.
#pragma once

#include <cstddef>

// "\r\nSession: <score>  Total Time: <duration>  Average Time: <time>" for the session so far.
void session_summary(char* buffer, size_t cap);

// Appends the summary to the session log, shows the Results dialog (on the calling thread,
// the worker) and, once it is closed, starts a fresh session in the "Ready?" state.
void end_session();
