// What the shell and the quiz worker's view call to show the program's dialogs.
//
//   run_options_dialog (command 2001) and run_about_dialog (command 2003): modal, owned by the
//   main window, each doing nothing while its dialog is already open (options_open, about_open).
//
//   run_user_details_dialog (command 2018): modal on quiz.dialog_mode, owned by the main window.
//   Check user_details_dialog_open() first and skip the whole command while it is true, the
//   999 and 7 requests included: the quiz worker may post the command twice.
//
//   run_results_dialog: the Results dialog, run by the quiz worker's view on the worker thread.
//
//   ask_prompt with the prompt variables: the exit confirmation and the first-run welcome.
//   open_read_me: Help and F1, and "Open ReadMe" in the welcome.
#pragma once

#include "dialogs/about.h"
#include "dialogs/options.h"
#include "dialogs/prompt.h"
#include "dialogs/shell_open.h"
#include "dialogs/tooltip.h"
#include "dialogs/user_dialog.h"
