#include "schemes/win32/SchemeWin32.h"

void ApplySchemeToWindow(HWND window, EDITLEXER* scheme, bool preview, bool randomAllowed,
                         bool keepMainScheme, const TSchemeSettings& settings) {
    // ApplyScheme seeds the source itself whenever it draws, so a fresh one per call will do.
    TWin32SchemePlatform platform;
    TWin32EditorSink sink(window);
    ApplyScheme(sink, scheme, preview, randomAllowed, keepMainScheme, settings, platform);
}
