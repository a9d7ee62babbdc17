// The font check of QUARTZLOOM.exe on this system: with the exe's own font resources,
// every family the faces name must afterwards realise, under the name the viewer will be
// given, as a fixed-pitch font on the grid's cell, for code page documents and for
// Unicode ones. Prints which stand-ins the system needed.
// Usage: standin_test.exe [QUARTZLOOM.exe] (default: the one beside the tests folder)

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "schemes/win32/StandInFont.h"

namespace {

int passed = 0, failed = 0;

// Each call adds to exactly one of the two counters, and the failed one decides the exit code of
// main.
void Report(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "PASS" : "FAIL", what.c_str());
    (ok ? passed : failed)++;
}

// What GDI really selected, which can differ from what was asked for: the font mapper answers an
// unknown family with a substitute instead of an error. An advance of -1 means the sampled letters
// did not share one width.
struct TSeen {
    std::string face;
    bool fixedPitch = false;
    int advance = 0, height = 0;
};

// As the viewer's component asks: points x DPI / 72 rounded, default precisions.
TSeen Realise(const char* family, int points) {
    HDC dc = ::GetDC(nullptr);
    // Scaling by 100 keeps two decimals through MulDiv's integer result, so rounding to whole
    // pixels comes last. At 96 DPI, 10 points give 1333, then 13.33, then 13 pixels; 8 points give
    // 1067, then 11.
    const int pixels =
            static_cast<int>(std::lround(::MulDiv(points * 100, ::GetDeviceCaps(dc, LOGPIXELSY), 72) / 100.0));
    // The minus sign asks for a character height, without internal leading; a positive value would
    // be matched against the whole cell.
    HFONT font = ::CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, family);
    // The previous font is kept to be selected again before DeleteObject, since a font must not be
    // deleted while a DC holds it.
    HGDIOBJ old = ::SelectObject(dc, font);
    TSeen seen;
    char face[LF_FACESIZE] = {};
    ::GetTextFaceA(dc, sizeof face, face);
    seen.face = face;
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    // The flag's name reads backwards: TMPF_FIXED_PITCH is set for variable pitch fonts, so a
    // clear bit means fixed.
    seen.fixedPitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    seen.height = tm.tmHeight;
    SIZE one{}, many{};
    ::GetTextExtentPoint32A(dc, "W", 1, &one);
    ::GetTextExtentPoint32A(dc, "iiMM", 4, &many);
    // Narrow and wide letters together test the real widths: with W at 8, "iiMM" must measure 32.
    // Otherwise -1 makes the comparison with the cell width fail.
    seen.advance = 4 * one.cx == many.cx ? one.cx : -1;
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, dc);
    return seen;
}

}  // namespace

int main(int argc, char** argv) {
    std::string exe;
    if (argc > 1) {
        exe = argv[1];
    } else {
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        exe = self;
        // Two cuts, first the file name and then its folder: C:\a\tests\standin_test.exe becomes
        // C:\a\tests, then C:\a.
        exe = exe.substr(0, exe.find_last_of('\\'));
        exe = exe.substr(0, exe.find_last_of('\\')) + "\\QUARTZLOOM.exe";
    }
    // As a data file the exe is mapped for its resources only; none of its code runs.
    HMODULE resources = ::LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Report(resources != nullptr, "the program's resources load from " + exe);
    if (!resources) return 1;
    RegisterStandInFonts(resources);
    const struct {
        const char* family;
        int points;
    } families[] = {{"Terminal", 9}, {"Courier", 10}, {"Lucida Console", 8}};
    const char* uses[] = {"the system's own font", "the stand-in under the family's name",
                          "the stand-in under its own name"};
    for (const auto& f : families) {
        const int use = StandInUse(f.family);
        std::printf("%s %d: %s\n", f.family, f.points, use >= 0 && use <= 2 ? uses[use] : "?");
        for (unsigned codePage : {1252u, 65001u}) {
            const char* name = ResolvedFontFamily(f.family, codePage);
            const TSeen seen = Realise(name, f.points);
            const std::string what = std::string(f.family) + " in code page " + std::to_string(codePage) + " as \"" +
                                     name + "\": realised \"" + seen.face + "\", " +
                                     (seen.fixedPitch ? "fixed" : "variable") + " pitch, advance " +
                                     std::to_string(seen.advance) + ", height " + std::to_string(seen.height);
            // The width must match exactly, while a font lower than the cell still passes.
            Report(seen.face == name && seen.fixedPitch && seen.advance == GridCellWidth() &&
                           seen.height <= GridCellHeight(),
                   what);
        }
    }
    Report(GridCellWidth() == 8 && GridCellHeight() == 12, "at 96 DPI the grid's cell is 8 x 12 (got " +
                                                                   std::to_string(GridCellWidth()) + " x " +
                                                                   std::to_string(GridCellHeight()) + ")");
    ReleaseStandInFonts();
    ::FreeLibrary(resources);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
