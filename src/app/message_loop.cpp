// The message loop: key-downs go to the key map while the quiz worker is free, everything else the usual way.
#include "app/shell.h"

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"

void handle_message(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && quiz.worker_request.load() == request_none) {
        // Keys typed while a verdict is being scored are dropped, never queued.
        on_key_down(msg->wParam, msg);
        return;
    }
    if (!IsDialogMessageA(shell.main_window, msg)) {
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
}

void run_message_loop()
{
    MSG msg;
    // Only the quit message (0) ends the loop; an error result is handled like a message.
    while (GetMessageA(&msg, nullptr, 0, 0) != 0)
        handle_message(&msg);
}
