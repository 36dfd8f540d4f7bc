// Sumtrail's entry point: everything happens in start_up.
#include "app/shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    start_up();
}
