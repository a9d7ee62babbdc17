// Scheme application on a real editor window: messages by SendMessage, system colours
// by GetSysColor, the random source seeded from the tick count.
#pragma once

#include <windows.h>

#include "schemes/SchemeApply.h"

class TWin32EditorSink : public TEditorSink {
public:
    explicit TWin32EditorSink(HWND window) : window_(window) {}
    intptr_t Send(unsigned msg, uintptr_t wParam, intptr_t lParam) override {
        return ::SendMessageA(window_, msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }
    // A style's font goes out as the family that draws it on this system and for the
    // window's document (see ResolvedFontFamily).
    intptr_t SendText(unsigned msg, uintptr_t wParam, const char* text) override;

private:
    HWND window_;
};

class TWin32SchemePlatform : public TSchemePlatform {
public:
    TColour WindowTextColour() override { return ::GetSysColor(COLOR_WINDOWTEXT); }
    TColour WindowColour() override { return ::GetSysColor(COLOR_WINDOW); }
    void SeedRandomFromClock() override { random_.Seed(::GetTickCount()); }
    int Random(int range) override { return random_.Next(range); }

private:
    TClockRandom random_;
};

// ApplyScheme on window with the Win32 sink and platform.
void ApplySchemeToWindow(HWND window, EDITLEXER* scheme, bool preview, bool randomAllowed, bool keepMainScheme,
                         const TSchemeSettings& settings);
