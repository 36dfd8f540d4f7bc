// Answer entry on the interface thread: typed digits, the verdict and the Backspace edit.
#pragma once

#include "quiz/protocol.h"

#include <cstdint>

// Appends digit d (0..9) to the answer and judges it once it is right or surely wrong.
void enter_digit(uint32_t d);

// Removes the last typed digit; the leading "= " always stays.
void erase_digit();

// The digits typed so far: the answer line after its leading "= ".
const char* typed_digits();
