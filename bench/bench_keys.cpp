// Key to pixels in the real main window, measured in this process: from posting a key-down to the first frame on the window that shows the digit, and the verdict after the last digit.
#include "bench.h"

#include "app/shell.h"
#include "quiz/answer_entry.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "settings/settings_block.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr RECT answer_area = {5, 205, 600, 295};
constexpr RECT verdict_area = {5, 300, 600, 400};

// The pixels of one area of the window as the window shows them.
std::vector<uint32_t> pixels_of(HWND window, const RECT& area)
{
    int width = area.right - area.left, height = area.bottom - area.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
    SelectObject(memory, kept);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return out;
}

// Handles messages the way the program's loop does, for up to ms milliseconds or until done().
template <typename Done> bool pump_until(Done done, double ms)
{
    double start = now_ms();
    while (!done()) {
        if (now_ms() - start > ms)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                handle_message(&msg);
    }
    return true;
}

bool ready_for_a_key()
{
    return quiz.quiz_state.load() == state_answering && keys_accepted();
}

} // namespace

// keys FOLDER KEYS: types KEYS digits of right answers into problems of "Add" "10-99", which
// all have answers of two or three digits, under automatic advance.
int bench_keys(const std::vector<std::string>& args)
{
    if (args.size() < 2 || !start_program_here(args[0]))
        return 1;
    int keys = std::stoi(args[1]);
    HWND main = shell.main_window;
    settings.operation = 0;
    settings.range_index = 5;
    settings.advance_mode = 1;
    settings.auto_end = 0;
    show_ready();
    PostMessageA(main, WM_LBUTTONUP, 0, 0);

    std::vector<double> digit_ms, verdict_ms;
    while (static_cast<int>(digit_ms.size()) < keys) {
        if (!pump_until(ready_for_a_key, 5000))
            return 1;
        UpdateWindow(main); // the frame before the key is on the window
        std::string answer = std::to_string(quiz.expected_answer);
        size_t typed = std::strlen(typed_digits());
        if (typed >= answer.size())
            return 1;
        bool last = typed + 1 == answer.size();
        std::vector<uint32_t> answer_before = pixels_of(main, answer_area);
        std::vector<uint32_t> verdict_before = pixels_of(main, verdict_area);

        double digit_at = -1, verdict_at = -1;
        double start = now_ms();
        PostMessageA(main, WM_KEYDOWN, static_cast<WPARAM>(answer[typed]), 1);
        while (digit_at < 0 || (last && verdict_at < 0)) {
            if (now_ms() - start > 5000)
                return 1;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT)
                    continue;
                handle_message(&msg);
                if (msg.message != WM_PAINT)
                    continue;
                double painted = now_ms();
                if (digit_at < 0 && pixels_of(main, answer_area) != answer_before)
                    digit_at = painted;
                if (last && verdict_at < 0 && pixels_of(main, verdict_area) != verdict_before)
                    verdict_at = painted;
            }
        }
        digit_ms.push_back(digit_at - start);
        if (last) {
            verdict_ms.push_back(verdict_at - start);
            // The next problem comes with the worker's next pass; until then keys are dropped.
            if (!pump_until(ready_for_a_key, 5000))
                return 1;
        }
    }
    print_figure("keys.digit.median", median(digit_ms));
    print_figure("keys.digit.worst", worst(digit_ms));
    print_figure("keys.digit.count", static_cast<double>(digit_ms.size()));
    print_figure("keys.verdict.median", median(verdict_ms));
    print_figure("keys.verdict.worst", worst(verdict_ms));
    print_figure("keys.verdict.count", static_cast<double>(verdict_ms.size()));
    return 0;
}
