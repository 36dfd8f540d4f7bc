// The quiz worker thread: timing, scoring, advancing and ending runs, and the hand-over of the User Details dialog.
#pragma once

#include <cstdint>

// The thread routine: start, passes until quitting, then the close messages. The argument
// (the main window) is not used; the worker reaches the window through the quiz view.
void quiz_worker(void* unused);

// The parts of the routine, so that tests can drive the passes one by one on their own clock.
void worker_start();      // the first tick
void worker_pass();       // times, the pending request, a repaint when either changed anything
bool worker_wait();       // up to 500 ms for wake_event; false once quitting
void worker_finish();     // WM_CLOSE, the end signal, command 2012

// Milliseconds between two ticks (the counter may wrap); a gap over 900,000 ms, as after a
// suspend, counts as 6,000.
uint32_t pass_delta(uint32_t previous, uint32_t now);

// After the User Details dialog: the current user stays the same learner whatever the dialog
// renamed, added or deleted; the table is sorted by name again and the figures reloaded.
void follow_current_user();
