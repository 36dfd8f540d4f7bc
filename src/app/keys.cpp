// The key map: F1, digits from both key rows, Backspace, Enter and M.
#include "app/shell.h"

#include "quiz/answer_entry.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"

void on_key_down(WPARAM key, const MSG* msg)
{
    // Digits and Backspace act only while answering and Enter only while not, so Enter never
    // restarts a problem being answered.
    bool answering = quiz.quiz_state.load() == state_answering;
    if (key == VK_F1) {
        PostMessageA(shell.main_window, WM_COMMAND, command_help, 0);
    } else if (key >= '0' && key <= '9' && answering) {
        enter_digit(static_cast<uint32_t>(key - '0'));
    } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9 && answering) {
        enter_digit(static_cast<uint32_t>(key - VK_NUMPAD0));
    } else if (key == VK_BACK && answering) {
        erase_digit();
    } else if (key == VK_RETURN && !answering) {
        start_problem();
    } else if (key == 'M') {
        // M posts a right-button release, opening the popup menu through the same handler as a
        // right click.
        PostMessageA(shell.main_window, WM_RBUTTONUP, 0, 0);
    } else if (msg) {
        // Other keys go, as a copy of the message, to IsDialogMessage for dialog-style keyboard
        // handling; a null msg skips this.
        MSG copy = *msg;
        IsDialogMessageA(shell.main_window, &copy);
    }
}
