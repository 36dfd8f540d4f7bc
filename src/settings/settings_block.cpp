// The program's one settings block.
#include "settings/settings_block.h"

settings_block settings;
