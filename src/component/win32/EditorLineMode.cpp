// Line modes: the compact mode lowers a line height above 12 pixels to 12 through
// Scintilla's extra ascent and descent; exact and none leave the height as published.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "component/win32/EditorState.h"

namespace {

constexpr int kCompactLineHeight = 12;

struct TFontExtent {
    int ascent = 0;
    int descent = 0;
};

// One style's font, as Scintilla's GDI layer asks for it.
LOGFONTW StyleFont(HWND hwnd, HDC dc, int style) {
    char face[LF_FACESIZE + 1] = {};
    if (Sci(hwnd, SCI_STYLEGETFONT, style) < static_cast<LRESULT>(sizeof face))
        Sci(hwnd, SCI_STYLEGETFONT, style, reinterpret_cast<LPARAM>(face));
    int size = static_cast<int>(Sci(hwnd, SCI_STYLEGETSIZEFRACTIONAL, style)) +
               static_cast<int>(Sci(hwnd, SCI_GETZOOM)) * SC_FONT_SIZE_MULTIPLIER;
    if (size <= SC_FONT_SIZE_MULTIPLIER) size = SC_FONT_SIZE_MULTIPLIER;
    const double pixels =
            ::MulDiv(size, ::GetDeviceCaps(dc, LOGPIXELSY), 72) / static_cast<double>(SC_FONT_SIZE_MULTIPLIER);
    LOGFONTW lf{};
    lf.lfHeight = -std::abs(static_cast<LONG>(std::lround(pixels)));
    lf.lfWeight = static_cast<LONG>(Sci(hwnd, SCI_STYLEGETWEIGHT, style));
    lf.lfItalic = Sci(hwnd, SCI_STYLEGETITALIC, style) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(Sci(hwnd, SCI_STYLEGETCHARACTERSET, style));
    ::MultiByteToWideChar(CP_UTF8, 0, face, -1, lf.lfFaceName, LF_FACESIZE);
    return lf;
}

bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfCharSet == b.lfCharSet && std::wcscmp(a.lfFaceName, b.lfFaceName) == 0;
}

// The cell of a font as the system realises it.
TFontExtent FontExtent(HDC dc, const LOGFONTW& lf) {
    TFontExtent extent;
    HFONT font = ::CreateFontIndirectW(&lf);
    if (!font) return extent;
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    if (::GetTextMetricsW(dc, &tm)) {
        extent.ascent = tm.tmAscent;
        extent.descent = tm.tmDescent;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return extent;
}

struct TLineExtents {
    TFontExtent tallest;   // Scintilla's line: the largest ascent and descent of all styles
    TFontExtent smallest;  // the band that every text style's glyphs fill
};

TLineExtents MeasureStyles(HWND hwnd) {
    TLineExtents extents;
    extents.smallest.ascent = extents.smallest.descent = 1 << 20;
    HDC dc = ::GetDC(hwnd);
    if (!dc) return extents;
    // Most styles share a font; realising one is the slow part, so each is measured once.
    std::vector<std::pair<LOGFONTW, TFontExtent>> measured;
    for (int style = 0; style <= STYLE_LASTPREDEFINED; ++style) {
        if (style == STYLE_CALLTIP) continue;
        const LOGFONTW lf = StyleFont(hwnd, dc, style);
        auto found = std::find_if(measured.begin(), measured.end(), [&](const auto& m) { return SameFont(m.first, lf); });
        if (found == measured.end()) found = measured.insert(measured.end(), {lf, FontExtent(dc, lf)});
        const TFontExtent extent = found->second;
        extents.tallest.ascent = std::max(extents.tallest.ascent, extent.ascent);
        extents.tallest.descent = std::max(extents.tallest.descent, extent.descent);
        // Text is drawn in the lexer's styles and the default style only.
        if (style <= STYLE_DEFAULT) {
            extents.smallest.ascent = std::min(extents.smallest.ascent, extent.ascent);
            extents.smallest.descent = std::min(extents.smallest.descent, extent.descent);
        }
    }
    ::ReleaseDC(hwnd, dc);
    return extents;
}

// The extra ascent and descent (never positive) that bring the line to 12 pixels. The
// baseline is placed so that the 12-pixel band lies inside the cell of every text style
// where it can (a "Terminal" 8x12 cell, ascent 10 and descent 2, beside a taller "Courier"
// keeps exactly its own band), so that blocks drawn in any of them still touch the blocks
// of the lines above and below. Where no band fits them all, the descent of the smallest
// cell is kept and the rest goes above the baseline.
void CompactExtras(const TLineExtents& extents, int natural, int& extraAscent, int& extraDescent) {
    int ascent = extents.tallest.ascent;
    int descent = natural - ascent;  // Scintilla's own sum wins if GDI rounding differs
    if (ascent <= 0 || descent < 0 || natural <= kCompactLineHeight) {
        extraAscent = extraDescent = 0;
        return;
    }
    const int bandAscent = std::min(extents.smallest.ascent, ascent);
    const int bandDescent = std::min(extents.smallest.descent, descent);
    int keptAscent;
    if (bandAscent + bandDescent >= kCompactLineHeight) {
        const double share = static_cast<double>(bandAscent) / (bandAscent + bandDescent);
        keptAscent = static_cast<int>(std::lround(kCompactLineHeight * share));
        keptAscent = std::clamp(keptAscent, kCompactLineHeight - bandDescent, bandAscent);
    } else {
        keptAscent = std::min(ascent, kCompactLineHeight - bandDescent);
    }
    keptAscent = std::clamp(keptAscent, 1, kCompactLineHeight);
    extraAscent = keptAscent - ascent;
    extraDescent = (kCompactLineHeight - keptAscent) - descent;
}

void ApplyExtras(HWND hwnd, EditorState& state, int ascent, int descent) {
    if (ascent != state.appliedExtraAscent) {
        state.appliedExtraAscent = ascent;
        Sci(hwnd, SCI_SETEXTRAASCENT, ascent);
    }
    if (descent != state.appliedExtraDescent) {
        state.appliedExtraDescent = descent;
        Sci(hwnd, SCI_SETEXTRADESCENT, descent);
    }
}

void ApplyLineMode(HWND hwnd, EditorState& state) {
    state.stylesChanged = false;
    int extraAscent = 0, extraDescent = 0;
    if (state.lineMode == LineMode::Compact) {
        // The natural height: the line height with the host's extras but without ours.
        const int ours = (state.appliedExtraAscent - state.hostExtraAscent) +
                         (state.appliedExtraDescent - state.hostExtraDescent);
        const int natural = static_cast<int>(Sci(hwnd, SCI_TEXTHEIGHT, 0)) - ours;
        TLineExtents extents = MeasureStyles(hwnd);
        extents.tallest.ascent += state.hostExtraAscent;
        CompactExtras(extents, natural, extraAscent, extraDescent);
    }
    ApplyExtras(hwnd, state, state.hostExtraAscent + extraAscent, state.hostExtraDescent + extraDescent);
    state.expectedLineHeight = static_cast<int>(Sci(hwnd, SCI_TEXTHEIGHT, 0));
}

}  // namespace

void SetLineMode(HWND hwnd, EditorState& state, LineMode mode) {
    state.lineMode = mode;
    ApplyLineMode(hwnd, state);
}

void SetHostExtraAscent(HWND hwnd, EditorState& state, int ascent) {
    state.hostExtraAscent = ascent;
    ApplyLineMode(hwnd, state);
}

void SetHostExtraDescent(HWND hwnd, EditorState& state, int descent) {
    state.hostExtraDescent = descent;
    ApplyLineMode(hwnd, state);
}

// Styles may have changed since the last paint (through messages we saw, or through the
// direct entry that bypasses us): a line height other than the one we left means the
// compact limit has to be worked out again.
void BeforePaint(HWND hwnd, EditorState& state) {
    if (state.stylesChanged || Sci(hwnd, SCI_TEXTHEIGHT, 0) != state.expectedLineHeight) ApplyLineMode(hwnd, state);
}
