// Answer entry on the interface thread, and the hand-over of a request to the quiz worker.
#pragma once

#include <cstdint>

// Waits (without limit) until the worker is idle, claims it, stores the request code and wakes
// the worker. With open_current_user, dialog_mode is set to current_user once the wait is over,
// for the dialog that shows the current user.
void hand_over_request(uint32_t code, bool open_current_user = false);

// True while the worker has no request in hand; only then may keys reach answer entry.
bool keys_accepted();

// Appends digit d (0..9) to the answer and judges it once it is right or surely wrong.
void enter_digit(uint32_t d);

// Removes the last typed digit; the leading "= " always stays.
void erase_digit();

// The digits typed so far: the answer line after its leading "= ".
const char* typed_digits();
