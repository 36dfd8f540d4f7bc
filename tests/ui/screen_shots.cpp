// Saving part of the screen as a 24-bit BMP file for the screenshots.
#include "ui/screen_shots.h"

#include <cstdio>

std::string shots_folder()
{
    // The buffer starts as an empty string, so an unset variable yields an empty folder.
    char folder[MAX_PATH] = "";
    GetEnvironmentVariableA("SUMTRAIL_SCREENSHOTS", folder, sizeof folder);
    return folder;
}

void save_screen_area(RECT area, const char* name)
{
    int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes the section bottom-up, the same row order the BMP file stores, so
    // the bits can be written as they are.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // Makes sure the BitBlt has finished writing into bits before they are copied to the file.
    GdiFlush();
    // BMP rows are padded to a multiple of four bytes. For example, width 5 gives 15 bytes,
    // rounded up to 16.
    DWORD row = static_cast<DWORD>((width * 3 + 3) & ~3);
    BITMAPFILEHEADER file = {};
    // The BMP file signature.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + row * static_cast<DWORD>(height);
    std::string path = shots_folder() + "\\" + name + ".bmp";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof file, 1, f);
        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f);
        std::fwrite(bits, row, static_cast<size_t>(height), f);
        std::fclose(f);
    }
    SelectObject(memory, kept);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}
