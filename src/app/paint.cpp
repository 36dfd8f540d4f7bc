// Painting the main view: two rounded panels with the problem, the answer, the verdict and the figures, drawn off screen.
#include "app/shell.h"
#include "app/accessible_view.h"
#include "app/view_layout.h"

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/view_texts.h"
#include "quiz/quiz_text.h"
#include "text/text.h"

#include <cstring>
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

HFONT make_font(int height, int weight)
{
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

void draw_text(HDC dc, const char* text, RECT box, UINT format) { DrawTextA(dc, text, -1, &box, format); }

void draw_panels(HDC dc)
{
    HBRUSH brush = CreateSolidBrush(panel_colour);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    RoundRect(dc, problem_panel.left, problem_panel.top, problem_panel.right, problem_panel.bottom, corner, corner);
    RoundRect(dc, status_panel.left, status_panel.top, status_panel.right, status_panel.bottom, corner, corner);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
}

// Everything one frame shows: the texts as they are drawn, and the size. Two frames with equal
// pictures are equal pixel for pixel.
struct view_picture {
    view_texts texts;
    int width, height;

    bool operator==(const view_picture& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

view_picture take_picture(int width, int height)
{
    view_picture p = {};
    take_view_texts(&p.texts);
    p.width = width;
    p.height = height;
    return p;
}

void draw_picture(HDC dc, const view_picture& p)
{
    RECT all = {0, 0, p.width, p.height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw_panels(dc);
    SetBkColor(dc, panel_colour);
    SetTextColor(dc, RGB(0, 0, 0));

    HFONT font = make_font(text_length(p.texts.problem) <= 10 ? 140 : 100, 1000);
    HGDIOBJ first_font = SelectObject(dc, font);
    draw_text(dc, p.texts.problem, problem_box, centred);

    HFONT next = make_font(70, 700);
    SelectObject(dc, next);
    DeleteObject(font);
    font = next;
    draw_text(dc, p.texts.answer, answer_box, centred);
    draw_text(dc, p.texts.verdict, verdict_box, centred);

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
    draw_text(dc, p.texts.user_name, user_name_box, left_aligned | DT_NOPREFIX); // a name's "&" is a letter
    draw_text(dc, p.texts.session_time, session_time_box, left_aligned);
    draw_text(dc, p.texts.session_score, session_score_box, left_aligned);
    draw_text(dc, p.texts.answer_time, answer_time_box, left_aligned);
    draw_text(dc, p.texts.user_score, user_score_box, left_aligned);
    draw_text(dc, p.texts.mode, mode_label_box, left_aligned);

    SelectObject(dc, first_font);
    DeleteObject(font);
}

// The view falls into two bands that no drawing crosses: the problem panel with its three texts
// above y 405, and the status panel with its figures below. A change to the figures alone (the
// times, each second of a problem) needs only the lower band copied to the window.
constexpr int status_band_top = 405;

enum class change { none, status_band, everything };

change between(const view_picture& shown, const view_picture& next)
{
    if (shown == next)
        return change::none;
    bool same_problem_band = shown.width == next.width && shown.height == next.height &&
                             std::strcmp(shown.texts.problem, next.texts.problem) == 0 &&
                             std::strcmp(shown.texts.answer, next.texts.answer) == 0 && std::strcmp(shown.texts.verdict, next.texts.verdict) == 0;
    return same_problem_band ? change::status_band : change::everything;
}

// The picture on the window since the last paint, for repaint requests: the worker's on every
// pass (handed to this thread by a posted message), the interface thread's after each key.
view_picture on_screen;
bool on_screen_valid = false;

void remember_on_screen(const view_picture& p)
{
    on_screen = p;
    on_screen_valid = true;
}

change from_screen_to(const view_picture& p) { return on_screen_valid ? between(on_screen, p) : change::everything; }

// Marks what must reach the window for it to show p; false when it shows p already.
bool invalidate_for(HWND window, const view_picture& p)
{
    change c = from_screen_to(p);
    if (c == change::status_band) {
        RECT band = {0, status_band_top, p.width, p.height};
        InvalidateRect(window, &band, FALSE);
    } else if (c == change::everything) {
        InvalidateRect(window, nullptr, FALSE);
    }
    return c != change::none;
}

} // namespace

void draw_view(HDC dc, int width, int height) { draw_picture(dc, take_picture(width, height)); }

void request_repaint(HWND window)
{
    // An unchanged frame is not drawn again: idle, the view changes only when a shown text or
    // time (in whole seconds) does, and drawing it twice a second kept the program awake.
    view_picture next = take_picture(static_cast<int>(shell.client_width), static_cast<int>(shell.client_height));
    accessible_view_changed(window, next.texts);
    invalidate_for(window, next);
}

LRESULT paint_view(HWND window)
{
    int width = static_cast<int>(shell.client_width), height = static_cast<int>(shell.client_height);
    // What has changed since the request may be more than it asked for; whatever differs from
    // the window is copied, so the window shows exactly this picture afterwards.
    view_picture picture = take_picture(width, height);
    accessible_view_changed(window, picture.texts);
    invalidate_for(window, picture);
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
    draw_picture(memory, picture);
    // The whole client area is copied every time, whatever part of it was invalid.
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, kept);
    DeleteDC(memory);
    remember_on_screen(picture);
    EndPaint(window, &ps);
    return 0;
}
