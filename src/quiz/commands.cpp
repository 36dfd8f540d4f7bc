// The interface thread's commands below the window: they change the settings at once and leave to the worker only what it must do itself.
#include "quiz/commands.h"

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "store/user_table.h"
#include "text/text.h"

#include <mutex>

void list_learners(uint32_t limit, void (*each)(void* context, uint32_t n, const char* name), void* context)
{
    wait_for_table();
    int32_t r = find_by_status(&user_table, status_live, 0);
    for (uint32_t n = 0; r >= 0 && n < limit; n++) {
        char name[64];
        field_text(&user_table, r, field_user_name, name, sizeof name);
        each(context, n, name);
        int32_t next = next_live(&user_table, r);
        if (next == r)
            break;
        r = next;
    }
}

void edit_item_name(char* out, size_t cap)
{
    wait_for_table();
    if (field_text(&user_table, static_cast<int32_t>(static_cast<uint32_t>(settings.current_user)), field_user_name,
                   out, cap))
        return;
    std::lock_guard<plat::mutex> hold(shown_texts());
    text_copy(out, cap, quiz.current_user_name);
}

void store_options(const options_choice& chosen)
{
    settings_change change;
    if (change.refused())
        return;
    settings.confirm_quit = chosen.confirm_quit;
    settings.advance_mode = chosen.advance_mode;
    settings.auto_end = chosen.auto_end;
    settings.division_symbol = chosen.division_symbol;
    settings.window_alpha = chosen.window_alpha;
    if (change.hold(work_learner_figures)) {
        load_user_scores();
        release_worker();
    }
}

void add_user_command() { ask_for_user_details(request_add_user); }

void edit_user_command() { ask_for_user_details(request_edit_user); }

void user_details_command()
{
    // The worker may post the command more than once before the dialog opens; only the first
    // finds 3 or 5.
    if (!begin_user_details())
        return;
    current_view().run_user_details_dialog();
    end_user_details();
}

void exit_command()
{
    if (quitting()) {
        current_view().post_command(command_destroy_window);
        return;
    }
    if (settings.confirm_quit != 0 && !current_view().confirm_exit())
        return;
    current_view().keep_window_placement();
    begin_quit();
    // A Results dialog holds the worker, and a dialog of this thread holds the message loop: both
    // go, as their Cancel or Esc would, so the worker ends within a pass.
    current_view().close_dialogs();
}

bool end_system_session(bool ending)
{
    park_turn turn = park_worker(park_wait_ms);
    bool parked = turn != park_none;
    save_settings(parked);
    // When the session ends the process ends now, and the worker stays parked.
    if (ending || !parked)
        return parked;
    // The learner sees that answers are no longer kept; inside a Results dialog the worker's
    // own new run shows it.
    if (!reopen_user_table() && turn != park_in_results)
        load_user_scores();
    unpark_worker(turn);
    return true;
}

bool finish_exit()
{
    bool ended = quiz.worker_ended && plat::wait_event(quiz.worker_ended, worker_end_wait_ms);
    save_settings(ended);
    return ended;
}
