// Saving part of the screen as a picture, for the screenshots that `make screenshots` takes.
#pragma once

#include <windows.h>

#include <string>

// The folder the pictures go to, from SUMTRAIL_SCREENSHOTS; empty when none are wanted.
std::string shots_folder();

// Saves that area of the screen as NAME.bmp (24-bit) in the shots folder.
void save_screen_area(RECT area, const char* name);
