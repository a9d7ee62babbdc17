/*
 * Builds the option pages' child panels and paints their title strips. MakePanel registers the
 * shared window class, creates the window and enters its callback in g_Panels; from then on
 * PanelProc offers each message to that table first and lets Windows handle what is declined.
 * DrawPageTitleItem composes a title in memory, with GDI supplying only the text through
 * TGdiStripText, and then copies the pixels to the screen. The page colour and brush are globals
 * that this code only reads, so the painting functions follow whatever is set at the moment of the
 * call.
 */
#include "options/win32/OptionsPanels.h"

#include <cstring>

#include "language/LangTables.h"
#include "options/DrawingEffects.h"

COLORREF g_PageBackground = 0;
HBRUSH g_PageBrush = nullptr;

namespace {

bool g_panelClassRegistered = false;

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    intptr_t result = 0;
    const TPanelWindow window = reinterpret_cast<TPanelWindow>(hwnd);
    // Route fills result only for the caller's use when it reports the message as handled;
    // otherwise result is ignored and DefWindowProcA decides the answer.
    const bool handled = g_Panels.Route(window, msg, wParam, lParam, result);
    // A window handle can be given out again: the entry goes with its window.
    if (msg == WM_NCDESTROY) g_Panels.Remove(window);
    return handled ? static_cast<LRESULT>(result) : ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool RegisterPanelClass(HINSTANCE instance) {
    if (g_panelClassRegistered) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = PanelProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPanelClassName;
    // A class that already exists counts as success. The flag stays false after a real failure, so
    // the next MakePanel tries to register again.
    g_panelClassRegistered = ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return g_panelClassRegistered;
}

// The strip's title through GDI on a device-independent section that shares the
// strip's layout, so the text lands in the strip's own bytes.
class TGdiStripText : public TStripText {
public:
    void DrawTitle(TPixelImage& strip, const TRect& rect, const std::string& text, TColour textColour,
                   TColour background) override {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = strip.Width();
        // The negative height makes the section top-down, so its first byte is the top left pixel.
        info.bmiHeader.biHeight = -strip.Height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(strip.BitsPerPixel());
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP section = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Without a section the strip is left as it was: the title then appears without its text.
        if (!section || !bits) {
            ::DeleteDC(dc);
            return;
        }
        // The whole section is copied back below, so the pixels around the text must be in it
        // before anything is drawn.
        std::memcpy(bits, strip.Bytes().data(), strip.Bytes().size());
        HGDIOBJ oldBitmap = ::SelectObject(dc, section);
        HGDIOBJ oldFont = ::SelectObject(dc, DialogFont());
        ::SetTextColor(dc, textColour);
        ::SetBkColor(dc, background);
        ::SetBkMode(dc, OPAQUE);
        RECT rc{rect.left, rect.top, rect.right, rect.bottom};
        ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_WORDBREAK | DT_NOPREFIX);
        ::GdiFlush();
        // GDI may batch its drawing; the bits are complete only after the flush above.
        std::memcpy(strip.Bytes().data(), bits, strip.Bytes().size());
        ::SelectObject(dc, oldFont);
        ::SelectObject(dc, oldBitmap);
        ::DeleteObject(section);
        ::DeleteDC(dc);
    }
};

}  // namespace

HWND MakePanel(int x, int y, int width, int kind, int id, TPanelCallback callback, void* owner, HWND parent,
               int height) {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    if (!RegisterPanelClass(instance)) return nullptr;
    const TPanelKind look = PanelKind(kind);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    if (look.Edge == TPanelEdge::DialogFrame)
        exStyle |= WS_EX_DLGMODALFRAME;
    else if (look.Edge == TPanelEdge::ThinBorder)
        style |= WS_BORDER;
    if (look.ControlParent) exStyle |= WS_EX_CONTROLPARENT;
    const std::string name = g_Panels.NextName();
    HWND window = ::CreateWindowExA(exStyle, kPanelClassName, name.c_str(), style, x, y, width, height, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!window) return nullptr;
    // The entry is added once the window exists, so the callback does not see messages sent during
    // creation, such as WM_CREATE.
    g_Panels.Add({reinterpret_cast<TPanelWindow>(window), std::move(callback), owner, width, height});
    return window;
}

void ReleasePanels() { g_Panels.Clear(); }

COLORREF PageBackground() { return g_PageBackground; }
// The fallback is a system brush, which belongs to Windows; callers must not delete what they get
// here.
HBRUSH PageBrush() { return g_PageBrush ? g_PageBrush : ::GetSysColorBrush(COLOR_BTNFACE); }

INT_PTR PageColourAnswer(HDC dc) {
    ::SetBkColor(dc, PageBackground());
    ::SetBkMode(dc, OPAQUE);
    // A dialog procedure returns the brush for WM_CTLCOLOR* directly, not through DWLP_MSGRESULT.
    return reinterpret_cast<INT_PTR>(PageBrush());
}

void DrawPageTitleItem(const DRAWITEMSTRUCT& item, const std::string& title) {
    TPixelImage strip(kPageTitleWidth, kPageTitleHeight, TPixelFormat::Bits32);
    TGdiStripText text;
    // DrawPageTitle gets the text drawer as a pointer and works on the strip alone; the item's
    // device context is not touched until the finished strip is copied.
    DrawPageTitle(strip, title, PageBackground(), &text);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = strip.Width();
    info.bmiHeader.biHeight = -strip.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Only the top left corner of the rectangle is used: the strip is copied pixel for pixel and
    // never stretched to the item's size.
    const RECT& rc = item.rcItem;
    ::SetDIBitsToDevice(item.hDC, rc.left, rc.top, static_cast<DWORD>(strip.Width()),
                        static_cast<DWORD>(strip.Height()), 0, 0, 0, static_cast<UINT>(strip.Height()),
                        strip.Bytes().data(), &info, DIB_RGB_COLORS);
}

std::string ControlText(int id, const char* fallback) {
    const std::string text = LookupLangText(id);
    // A null fallback becomes an empty string, since std::string must not be built from a null
    // pointer.
    return text.empty() ? std::string(fallback ? fallback : "") : text;
}

HFONT DialogFont() {
    static HFONT font = nullptr;
    if (!font) {
        HDC screen = ::GetDC(nullptr);
        // Negative means character height rather than cell height. At 96 dpi, 8 points give 8 * 96
        // / 72 = 10.67, rounded to 11, so height is -11.
        const int height = -::MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
        ::ReleaseDC(nullptr, screen);
        font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    }
    // Every caller shares this one handle, so nobody may delete it after use.
    return font;
}
