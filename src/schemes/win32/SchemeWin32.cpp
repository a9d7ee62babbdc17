#include "schemes/win32/SchemeWin32.h"

#include "component/ViewerProtocol.h"
#include "schemes/win32/StandInFont.h"

intptr_t TWin32EditorSink::SendText(unsigned msg, uintptr_t wParam, const char* text) {
    if (msg == VM_STYLESETFONT) {
        const unsigned codePage = static_cast<unsigned>(Send(VM_GETCODEPAGE, 0, 0));
        text = ResolvedFontFamily(text, codePage);
    }
    return Send(msg, wParam, reinterpret_cast<intptr_t>(text));
}

void ApplySchemeToWindow(HWND window, EDITLEXER* scheme, bool preview, bool randomAllowed, bool keepMainScheme,
                         const TSchemeSettings& settings) {
    // ApplyScheme seeds the source itself whenever it draws, so a fresh one per call will do.
    TWin32SchemePlatform platform;
    TWin32EditorSink sink(window);
    ApplyScheme(sink, scheme, preview, randomAllowed, keepMainScheme, settings, platform);
    // Byte 127 is a glyph of code page 437 (the house), and in a Unicode document the C1
    // controls and the line and paragraph separators are characters like any other: the
    // component would draw each as a blob of its name, several cells wide, and push the
    // rest of the line off the grid. Drawn through the font, each takes its one cell.
    // The component sets the blobs again whenever the code page changes, which comes
    // before every application.
    sink.Send(VM_CLEARREPRESENTATION, reinterpret_cast<uintptr_t>("\x7F"), 0);
    if (sink.Send(VM_GETCODEPAGE, 0, 0) == CP_UTF8) {
        char c1[3] = {'\xC2', 0, 0};
        for (int low = 0x80; low <= 0x9F; ++low) {
            c1[1] = static_cast<char>(low);
            sink.Send(VM_CLEARREPRESENTATION, reinterpret_cast<uintptr_t>(c1), 0);
        }
        sink.Send(VM_CLEARREPRESENTATION, reinterpret_cast<uintptr_t>("\xE2\x80\xA8"), 0);
        sink.Send(VM_CLEARREPRESENTATION, reinterpret_cast<uintptr_t>("\xE2\x80\xA9"), 0);
    }
}
