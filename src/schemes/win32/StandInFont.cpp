#include "schemes/win32/StandInFont.h"

#include <windows.h>

#include <cmath>
#include <initializer_list>

namespace {

struct TStandIn {
    const char* family;    // the name the faces use
    int points;            // the size they ask for
    const char* sameName;  // raster stand-in under the family's own name
    const char* ownName;   // the same glyphs under a name of their own
    const char* ownFamily;
    const char* unicode;  // outline twin with a Unicode character map
    const char* unicodeFamily;
};

// "Terminal" first: its realised advance is the grid's cell that the others must keep.
const TStandIn standIns[] = {
        {"Terminal", 9, "TERMINALFON", "TERMINALOWNFON", "QUARTZLOOM Terminal", "TERMINALTTF",
         "QUARTZLOOM Terminal Unicode"},
        {"Courier", 10, "COURIERFON", "COURIEROWNFON", "QUARTZLOOM Courier", "COURIERTTF",
         "QUARTZLOOM Courier Unicode"},
        {"Lucida Console", 8, "LUCIDAFON", "LUCIDAOWNFON", "QUARTZLOOM Lucida", "LUCIDATTF",
         "QUARTZLOOM Lucida Unicode"},
};
constexpr int standInCount = sizeof standIns / sizeof standIns[0];

enum class TUse { System, SameName, OwnName };

struct TState {
    TUse use = TUse::System;
    HANDLE sameName = nullptr;
    HANDLE ownName = nullptr;
    HANDLE unicode = nullptr;
};

TState states[standInCount];
HMODULE resourceModule = nullptr;
bool registered = false;
// Wine serves a font it realised once for the same request ever after, even when a
// better one has been registered since: every check asks with a precision of its
// own, so that the viewer's later request (default precisions) is realised afresh.
BYTE checkPrecision = OUT_CHARACTER_PRECIS;

struct TRealised {
    char face[LF_FACESIZE] = {};
    bool fixedPitch = false;
    int advance = 0;
    int height = 0;
};

int gridWidth = 8;
int gridHeight = 12;

// Scintilla's rule: pixels = points x DPI / 72, rounded, asked for as a character
// height (negative lfHeight).
int PixelHeight(int points, int dpi) { return static_cast<int>(std::lround(::MulDiv(points * 100, dpi, 72) / 100.0)); }

TRealised Realise(HDC dc, const char* family, int points) {
    LOGFONTA request = {};
    request.lfHeight = -PixelHeight(points, ::GetDeviceCaps(dc, LOGPIXELSY));
    request.lfWeight = FW_NORMAL;
    request.lfCharSet = DEFAULT_CHARSET;
    request.lfOutPrecision = checkPrecision;
    lstrcpynA(request.lfFaceName, family, LF_FACESIZE);
    checkPrecision = checkPrecision == OUT_CHARACTER_PRECIS ? OUT_STROKE_PRECIS : OUT_CHARACTER_PRECIS;
    TRealised realised;
    HFONT font = ::CreateFontIndirectA(&request);
    if (!font) return realised;
    HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextFaceA(dc, LF_FACESIZE, realised.face);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    // The bit is named for fixed pitch but set for variable pitch.
    realised.fixedPitch = (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    realised.height = metrics.tmHeight;
    // Narrow, wide and block-like letters alike: a proportional font differs somewhere.
    SIZE narrow = {}, wide = {}, box = {};
    ::GetTextExtentPoint32A(dc, "i", 1, &narrow);
    ::GetTextExtentPoint32A(dc, "W", 1, &wide);
    ::GetTextExtentPoint32A(dc, "M#", 2, &box);
    realised.advance = narrow.cx == wide.cx && 2 * wide.cx == box.cx ? wide.cx : -1;
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return realised;
}

bool DrawsOnGrid(const TRealised& realised, const char* family, int cell) {
    return lstrcmpiA(realised.face, family) == 0 && realised.fixedPitch && realised.advance > 0 &&
           (cell <= 0 || realised.advance == cell);
}

HANDLE RegisterResource(const char* name) {
    HRSRC resource = ::FindResourceA(resourceModule, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!resource) return nullptr;
    HGLOBAL loaded = ::LoadResource(resourceModule, resource);
    void* image = loaded ? ::LockResource(loaded) : nullptr;
    DWORD size = ::SizeofResource(resourceModule, resource);
    if (!image || size == 0) return nullptr;
    DWORD fonts = 0;
    // GDI copies the image, so the resource need not outlive the call.
    return ::AddFontMemResourceEx(image, size, nullptr, &fonts);
}

void Check(HDC dc) {
    int cell = 0;
    for (int i = 0; i < standInCount; ++i) {
        const TStandIn& s = standIns[i];
        TState& state = states[i];
        if (!state.unicode) state.unicode = RegisterResource(s.unicode);
        state.use = TUse::System;
        TRealised realised = Realise(dc, s.family, s.points);
        if (!DrawsOnGrid(realised, s.family, cell)) {
            if (!state.sameName) state.sameName = RegisterResource(s.sameName);
            state.use = TUse::SameName;
            realised = Realise(dc, s.family, s.points);
            if (!DrawsOnGrid(realised, s.family, cell)) {
                if (!state.ownName) state.ownName = RegisterResource(s.ownName);
                state.use = TUse::OwnName;
                realised = Realise(dc, s.ownFamily, s.points);
            }
        }
        if (i == 0) {
            cell = realised.advance;
            if (realised.advance > 0 && realised.height > 0) {
                gridWidth = realised.advance;
                gridHeight = realised.height;
            }
        }
    }
}

}  // namespace

void RegisterStandInFonts(void* instance) {
    if (registered) return;
    registered = true;
    resourceModule = static_cast<HMODULE>(instance);
    if (HDC screen = ::GetDC(nullptr)) {
        Check(screen);
        ::ReleaseDC(nullptr, screen);
    } else {
        // Without a screen to ask, a missing face is the likelier case.
        for (int i = 0; i < standInCount; ++i) {
            states[i].sameName = RegisterResource(standIns[i].sameName);
            states[i].unicode = RegisterResource(standIns[i].unicode);
            states[i].use = TUse::SameName;
        }
    }
}

void RecheckStandInFonts() {
    if (!registered) return;
    if (HDC screen = ::GetDC(nullptr)) {
        Check(screen);
        ::ReleaseDC(nullptr, screen);
    }
}

void ReleaseStandInFonts() {
    for (TState& state : states) {
        for (HANDLE* handle : {&state.sameName, &state.ownName, &state.unicode}) {
            if (*handle) {
                ::RemoveFontMemResourceEx(*handle);
                *handle = nullptr;
            }
        }
        state.use = TUse::System;
    }
    registered = false;
}

int StandInUse(const char* family) {
    for (int i = 0; i < standInCount; ++i)
        if (family && lstrcmpiA(family, standIns[i].family) == 0) return static_cast<int>(states[i].use);
    return -1;
}

int GridCellWidth() { return gridWidth; }
int GridCellHeight() { return gridHeight; }

const char* ResolvedFontFamily(const char* family, unsigned codePage) {
    if (!family) return family;
    for (int i = 0; i < standInCount; ++i) {
        const TStandIn& s = standIns[i];
        if (lstrcmpiA(family, s.family) != 0) continue;
        if (codePage == CP_UTF8 && states[i].unicode) return s.unicodeFamily;
        return states[i].use == TUse::OwnName ? s.ownFamily : family;
    }
    return family;
}
