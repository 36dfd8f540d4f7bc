// The main view rendered into a bitmap: panels, outline, background, the problem font by length, and the cached bitmap.
#include "ui/shell_fixture.h"

#include "quiz/quiz_state.h"
#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr COLORREF panel = RGB(213, 215, 183);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

// The view drawn into a 32-bit bitmap of the window's largest client size.
struct rendered_view {
    static constexpr int width = 610, height = 520;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ kept;
    uint32_t* pixels = nullptr;

    rendered_view() : rendered_view([](HDC dc) { draw_view(dc, width, height); }) {}

    template <typename Draw> explicit rendered_view(Draw draw)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        kept = SelectObject(dc, bitmap);
        draw(dc);
        GdiFlush();
    }
    ~rendered_view()
    {
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const
    {
        uint32_t p = pixels[y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Rows within [top, bottom) that hold a dark pixel of the problem's glyphs (the outline and its
    // rounded corners lie outside the columns looked at).
    int ink_height(int top, int bottom) const
    {
        int first = -1, last = -1;
        for (int y = top; y < bottom; y++)
            for (int x = 40; x < 565; x++)
                if (at(x, y) == black) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    }
};

} // namespace

TEST_F(ShellTest, ThePanelsLieOnWhiteWithABlackOutline)
{
    rendered_view view;
    const struct {
        int x, y;
        COLORREF colour;
    } points[] = {
        {2, 2, white},     {300, 405, white},  {605, 200, white},  {300, 515, white}, {7, 7, white},
        {590, 380, panel}, {20, 250, panel},   {590, 500, panel},  {100, 490, panel},
        {5, 200, black},   {300, 5, black},    {599, 200, black},  {300, 399, black}, {5, 460, black},
        {300, 410, black}, {300, 509, black},
    };
    for (const auto& p : points)
        EXPECT_EQ(view.at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(ShellTest, TheProblemFontFollowsTheProblemLength)
{
    text_copy(quiz.problem_text, "8888888888"); // 10 characters: the large font
    int large = rendered_view().ink_height(10, 200);
    text_copy(quiz.problem_text, "88888888888"); // 11 characters: the smaller one
    int small = rendered_view().ink_height(10, 200);
    // Digits stand about 0.63 of the font height: some 88 pixels at 140, some 63 at 100.
    EXPECT_GT(large, 80);
    EXPECT_LT(small, 70);
    EXPECT_GT(small, 55);
}

TEST_F(ShellTest, AResizeBuildsANewBitmapOfTheNewSize)
{
    UpdateWindow(main);
    InvalidateRect(main, nullptr, FALSE);
    UpdateWindow(main);
    ASSERT_NE(shell.view_bitmap, nullptr);
    SetWindowPos(main, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(shell.view_bitmap, nullptr) << "a size change drops the bitmap";
    UpdateWindow(main);
    ASSERT_NE(shell.view_bitmap, nullptr);
    BITMAP info;
    GetObjectA(shell.view_bitmap, sizeof info, &info);
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(info.bmWidth, client.right);
    EXPECT_EQ(info.bmHeight, client.bottom);
}

TEST_F(ShellTest, ALearnersNameIsDrawnExactlyAsStored)
{
    // What DrawText shows for the name taken as it is, in the value font on the panel colour.
    static constexpr RECT name_box = {68, 420, 162, 440};
    for (const char* name : {"Tom & Ann", "&Kip", "A&&B"}) {
        SCOPED_TRACE(name);
        text_copy(quiz.current_user_name, name);
        rendered_view view;
        rendered_view as_stored([name](HDC dc) {
            RECT box = name_box;
            HBRUSH brush = CreateSolidBrush(panel);
            FillRect(dc, &box, brush);
            DeleteObject(brush);
            HFONT font = CreateFontA(20, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
            HGDIOBJ kept_font = SelectObject(dc, font);
            SetBkColor(dc, panel);
            SetTextColor(dc, black);
            DrawTextA(dc, name, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, kept_font);
            DeleteObject(font);
        });
        int differing = 0;
        for (int y = name_box.top; y < name_box.bottom; y++)
            for (int x = name_box.left; x < name_box.right; x++)
                differing += view.at(x, y) != as_stored.at(x, y);
        EXPECT_EQ(differing, 0);
    }
}

namespace {

enum asked { nothing, figures_only, everything };

// The part of the window marked for repainting: nothing, the status band from y 405, or all.
asked marked_part(HWND window)
{
    RECT invalid;
    if (!GetUpdateRect(window, &invalid, FALSE))
        return nothing;
    return invalid.top == 405 && invalid.left == 0 ? figures_only : invalid.top == 0 ? everything : nothing;
}

// The client area's pixels as the window shows them.
std::vector<uint32_t> window_pixels(HWND window, int width, int height)
{
    HDC screen = GetDC(window);
    rendered_view copy;
    BitBlt(copy.dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    ReleaseDC(window, screen);
    return std::vector<uint32_t>(copy.pixels, copy.pixels + rendered_view::width * height);
}

} // namespace

TEST_F(ShellTest, ARepaintIsAskedOfTheWindowOnlyWhenTheFrameWouldChange)
{
    text_copy(quiz.problem_text, "12 + 30");
    text_copy(quiz.answer_line, "= ");
    quiz.answer_time_ms = 1200;
    InvalidateRect(main, nullptr, FALSE);
    UpdateWindow(main);
    const struct {
        const char* what;
        void (*change)();
        asked repainted;
    } steps[] = {
        {"nothing", [] {}, nothing},
        {"a time within its second", [] { quiz.answer_time_ms = 1999; }, nothing},
        {"a time into the next second", [] { quiz.answer_time_ms = 2000; }, figures_only},
        {"the session time", [] { quiz.session_time_ms = 5000; }, figures_only},
        {"a typed digit", [] { text_append(quiz.answer_line, "4"); }, everything},
        {"the verdict", [] { text_copy(quiz.verdict_text, "Correct!"); }, everything},
        {"the problem", [] { text_copy(quiz.problem_text, "7 + 5"); }, everything},
        {"the user", [] { text_copy(quiz.current_user_name, "Tova"); }, figures_only},
        {"the mode", [] { text_copy(quiz.mode_label, "Sub 2-9"); }, figures_only},
        {"a score", [] { text_copy(quiz.user_score_text, "1 of 1 (100%)"); }, figures_only},
        {"a text changed and back again before the request",
         [] {
             text_copy(quiz.mode_label, "Add 1-10");
             text_copy(quiz.mode_label, "Sub 2-9");
         },
         nothing},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        current_view().repaint();
        EXPECT_EQ(marked_part(main), step.repainted);
        UpdateWindow(main);
    }
}

TEST_F(ShellTest, APaintCopiesWhateverChangedSinceTheRequestAndTheWindowShowsTheWholeView)
{
    RECT client;
    GetClientRect(main, &client);
    // The view itself ends at 600 by 510; the comparison covers it and some of the white beyond.
    int width = std::min<int>(client.right, rendered_view::width);
    int height = std::min<int>(client.bottom, rendered_view::height);
    text_copy(quiz.problem_text, "12 + 30");
    InvalidateRect(main, nullptr, FALSE);
    UpdateWindow(main);
    // The worker asks for the figures, then shows the next problem before the window is painted.
    quiz.answer_time_ms = 3000;
    current_view().repaint();
    ASSERT_EQ(marked_part(main), figures_only);
    text_copy(quiz.problem_text, "7 + 5");
    UpdateWindow(main);
    rendered_view expected; // drawn at the window's largest size; compared over its client area
    std::vector<uint32_t> shown = window_pixels(main, width, height);
    int differing = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((shown[y * rendered_view::width + x] & 0xFFFFFF) != (expected.pixels[y * rendered_view::width + x] & 0xFFFFFF))
                differing++;
    EXPECT_EQ(differing, 0);
    current_view().repaint();
    EXPECT_EQ(marked_part(main), nothing) << "the window shows the whole picture";
}
