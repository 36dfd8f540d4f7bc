// Painting the main view: two rounded panels with the problem, the answer, the verdict and the figures, drawn off screen.
#include "app/shell.h"

#include "quiz/quiz_state.h"
#include "quiz/quiz_text.h"
#include "text/text.h"

#include <mutex>

namespace {

constexpr COLORREF panel_colour = 0x00B7D7D5; // red 213, green 215, blue 183
constexpr int corner = 30;

struct text_place {
    RECT box;
    UINT format;
};

constexpr UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT left_aligned = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

constexpr RECT problem_panel = {5, 5, 600, 400};
constexpr RECT status_panel = {5, 410, 600, 510};
constexpr RECT problem_box = {5, 5, 600, 200};
constexpr RECT answer_box = {5, 205, 600, 295};
constexpr RECT verdict_box = {5, 300, 600, 400};

// The six labels, upper row then lower row, left to right.
const struct {
    RECT box;
    const char* text;
} labels[] = {
    {{10, 420, 65, 440}, "User:"},   {{165, 420, 230, 440}, "Total:"},  {{370, 420, 440, 440}, "Session:"},
    {{10, 440, 65, 460}, "Mode:"},   {{165, 440, 230, 460}, "Current:"}, {{370, 440, 440, 460}, "Total:"},
};

constexpr RECT user_name_box = {68, 420, 162, 440};
constexpr RECT session_time_box = {235, 420, 370, 440};
constexpr RECT session_score_box = {445, 420, 590, 440};
constexpr RECT answer_time_box = {235, 440, 370, 460};
constexpr RECT user_score_box = {445, 440, 590, 460};
constexpr RECT mode_label_box = {68, 440, 162, 460};

HFONT make_font(int height, int weight)
{
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

void draw_text(HDC dc, const char* text, RECT box, UINT format)
{
    RECT place = box;
    DrawTextA(dc, text, -1, &place, format);
}

// What the view shows, copied at once: the worker changes the texts from its own thread, and
// only while it holds the shown-text lock.
struct shown_view {
    char problem[300], answer[64], verdict[64], mode[64], session_score[64], user_score[64], user_name[100];
    uint32_t session_time_ms, answer_time_ms;
};

void take_shown_view(shown_view* v)
{
    std::lock_guard<std::mutex> hold(shown_texts());
    text_copy(v->problem, quiz.problem_text);
    text_copy(v->answer, quiz.answer_line);
    text_copy(v->verdict, quiz.verdict_text);
    text_copy(v->mode, quiz.mode_label);
    text_copy(v->session_score, quiz.session_score_text);
    text_copy(v->user_score, quiz.user_score_text);
    text_copy(v->user_name, quiz.current_user_name);
    v->session_time_ms = quiz.session_time_ms.load();
    v->answer_time_ms = quiz.answer_time_ms.load();
}

void draw_panels(HDC dc)
{
    HBRUSH brush = CreateSolidBrush(panel_colour);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    RoundRect(dc, problem_panel.left, problem_panel.top, problem_panel.right, problem_panel.bottom, corner, corner);
    RoundRect(dc, status_panel.left, status_panel.top, status_panel.right, status_panel.bottom, corner, corner);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
}

} // namespace

void draw_view(HDC dc, int width, int height)
{
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw_panels(dc);
    SetBkColor(dc, panel_colour);
    SetTextColor(dc, RGB(0, 0, 0));

    shown_view v;
    take_shown_view(&v);
    HFONT font = make_font(text_length(v.problem) <= 10 ? 140 : 100, 1000);
    HGDIOBJ first_font = SelectObject(dc, font);
    draw_text(dc, v.problem, problem_box, centred);

    HFONT next = make_font(70, 700);
    SelectObject(dc, next);
    DeleteObject(font);
    font = next;
    draw_text(dc, v.answer, answer_box, centred);
    draw_text(dc, v.verdict, verdict_box, centred);

    next = make_font(20, 700);
    SelectObject(dc, next);
    DeleteObject(font);
    font = next;
    for (const auto& label : labels)
        draw_text(dc, label.text, label.box, left_aligned);

    next = make_font(20, 400);
    SelectObject(dc, next);
    DeleteObject(font);
    font = next;
    char time[64];
    draw_text(dc, v.user_name, user_name_box, left_aligned | DT_NOPREFIX); // a name's "&" is a letter
    duration_text(v.session_time_ms, time);
    draw_text(dc, time, session_time_box, left_aligned);
    draw_text(dc, v.session_score, session_score_box, left_aligned);
    duration_text(v.answer_time_ms, time);
    draw_text(dc, time, answer_time_box, left_aligned);
    draw_text(dc, v.user_score, user_score_box, left_aligned);
    draw_text(dc, v.mode, mode_label_box, left_aligned);

    SelectObject(dc, first_font);
    DeleteObject(font);
}

LRESULT paint_view(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!shell.view_bitmap)
        shell.view_bitmap = CreateCompatibleBitmap(dc, static_cast<int>(shell.client_width),
                                                   static_cast<int>(shell.client_height));
    if (!shell.view_bitmap) {
        EndPaint(window, &ps);
        return 0;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ kept = SelectObject(memory, shell.view_bitmap);
    int width = static_cast<int>(shell.client_width), height = static_cast<int>(shell.client_height);
    draw_view(memory, width, height);
    // The whole client area is copied every time, whatever part of it was invalid.
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, kept);
    DeleteDC(memory);
    EndPaint(window, &ps);
    return 0;
}
