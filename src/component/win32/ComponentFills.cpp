// The component's rectangle fills. It fills a rectangle by drawing an empty text over an
// opaque background in the background colour, the quickest fill there is on Windows. Under
// Wine that call prepares text drawing (the font's metrics included) for no text and costs
// about three times a fill with the device context's own brush, and a screen of a release
// file takes some 600 of them.
//
// So the component's ExtTextOutA is this module's: an empty opaque text with a rectangle
// becomes a fill of that rectangle with the background colour, the same pixels; every
// other call, and any device with a palette (where a brush could dither where the text's
// background does not), goes to the system's.
#include <windows.h>

#include <atomic>

namespace {

using TExtTextOutA = BOOL(WINAPI*)(HDC, int, int, UINT, const RECT*, LPCSTR, UINT, const INT*);

// Looked up at the first call (the component may draw before this module's initialisers
// ran), by whichever of its threads draws first.
std::atomic<TExtTextOutA> g_systemExtTextOutA{nullptr};

TExtTextOutA SystemExtTextOutA() {
    TExtTextOutA system = g_systemExtTextOutA.load(std::memory_order_relaxed);
    if (system) return system;
    HMODULE gdi = ::GetModuleHandleA("gdi32.dll");
    system = gdi ? reinterpret_cast<TExtTextOutA>(reinterpret_cast<void*>(::GetProcAddress(gdi, "ExtTextOutA")))
                 : nullptr;
    g_systemExtTextOutA.store(system, std::memory_order_relaxed);
    return system;
}

bool FillWithBackground(HDC dc, const RECT& rect) {
    if (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) return false;
    const COLORREF background = ::GetBkColor(dc);
    if (background == CLR_INVALID) return false;
    const COLORREF previous = ::SetDCBrushColor(dc, background);
    if (previous == CLR_INVALID) return false;
    const bool filled = ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH))) != 0;
    ::SetDCBrushColor(dc, previous);
    return filled;
}

BOOL WINAPI ComponentExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                                 const INT* dx) {
    if (count == 0 && rect && options == ETO_OPAQUE && FillWithBackground(dc, *rect)) return TRUE;
    const TExtTextOutA system = SystemExtTextOutA();
    return system ? system(dc, x, y, options, rect, text, count, dx) : FALSE;
}

}  // namespace

// The import slot the component's calls go through, defined here so that the linker takes
// it instead of the system library's.
extern "C" {
extern TExtTextOutA g_componentExtTextOutA __asm__("__imp__ExtTextOutA@32");
TExtTextOutA g_componentExtTextOutA = ComponentExtTextOutA;
}
