// Pixels read back from a device context: its area copied into a 32-bit section, so that a
// test sees what was drawn.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

struct TDcPixels {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;  // row by row from the top; empty when the copy failed
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A 32-bit section of width x height pixels, its rows from the top, and its bits.
inline HBITMAP CreateTopDownSection(HDC dc, int width, int height, void** bits, BITMAPINFOHEADER* header = nullptr) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    if (header) *header = info.bmiHeader;
    return ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The width x height pixels of dc from (x, y).
inline TDcPixels CopyDcPixels(HDC dc, int x, int y, int width, int height) {
    TDcPixels result;
    if (width <= 0 || height <= 0) return result;
    HDC memory = ::CreateCompatibleDC(dc);
    void* bits = nullptr;
    HBITMAP section = CreateTopDownSection(memory, width, height, &bits);
    HGDIOBJ old = section ? ::SelectObject(memory, section) : nullptr;
    if (section && ::BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY)) {
        ::GdiFlush();
        result.width = width;
        result.height = height;
        result.pixels.resize(static_cast<size_t>(width) * height);
        const auto* bgra = static_cast<const uint32_t*>(bits);
        for (size_t i = 0; i < result.pixels.size(); ++i)
            result.pixels[i] = RGB((bgra[i] >> 16) & 0xFF, (bgra[i] >> 8) & 0xFF, bgra[i] & 0xFF);
    }
    if (section) {
        ::SelectObject(memory, old);
        ::DeleteObject(section);
    }
    ::DeleteDC(memory);
    return result;
}
