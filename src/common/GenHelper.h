// Small shared helpers without the platform: dialog placement, code page of a
// character set, range limits and text conversions.
#pragma once

#include <string>

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct TPoint {
    int x = 0, y = 0;
};

// Where CenterOverOwner puts a dialog: centred over its owner when the owner is more
// than 20 pixels wider (taller), otherwise 70 (60) pixels in from the owner's edge;
// then kept inside the work area.
TPoint CenterPosition(const TRect& dialog, const TRect& owner, const TRect& workArea);

// The platform's character-set and code-page queries. The Win32 build installs
// TranslateCharsetInfo, GetACP, IsValidCodePage and GetCPInfo; the native build
// answers from the table of the Windows character sets.
struct TCodePagePlatform {
    bool (*translateCharset)(int charset, unsigned* codePage);
    unsigned (*ansiCodePage)();
    bool (*isValidCodePage)(unsigned codePage);
    bool (*hasCodePageInfo)(unsigned codePage);
};
TCodePagePlatform& CodePagePlatform();

// The code page of a character set, the ANSI code page when the set has none, and
// 0 when the code page found is not usable.
unsigned CodePageOfCharset(int charset);

// Half of n, a halfway result going to the even neighbour.
int HalfRoundedToEven(int n);

// Range limits: a value above top becomes top, one below bottom becomes bottom.
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
inline int LimitRange(int value, int bottom, int top) { return IntMax(IntMin(value, top), bottom); }

std::string IntToStr(int value);
// A zero-terminated text as a string; no text gives "".
std::string PCharToStr(const char* text);
