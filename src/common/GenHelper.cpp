/*
 * Places dialogs, maps character sets to code pages and converts texts. CenterPosition works out
 * each axis separately through PlaceAlong and only then clamps the result to the work area.
 * CodePageOfCharset asks everything through the function table that CodePagePlatform returns by
 * reference; that table is one shared static, so replacing an entry changes every later lookup.
 */
#include "common/GenHelper.h"

#include <iterator>

int HalfRoundedToEven(int n) {
    // Integer division truncates toward zero, so a negative n goes through (1 - n) / 2 to get the
    // floor. An odd n then moves to the even neighbour: 5 gives 2, 7 gives 4, -1 gives 0 and -3
    // gives -2.
    int floorHalf = n >= 0 ? n / 2 : -((1 - n) / 2);
    if (n % 2 == 0) return floorHalf;
    return floorHalf % 2 == 0 ? floorHalf : floorHalf + 1;
}

namespace {

int PlaceAlong(int ownerStart, int ownerSize, int dialogSize, int fallbackOffset) {
    int spare = ownerSize - dialogSize;
    return spare > 20 ? ownerStart + HalfRoundedToEven(spare) : ownerStart + fallbackOffset;
}

// The character sets TranslateCharsetInfo knows, with their code pages.
struct TCharsetCodePage {
    int charset;
    unsigned codePage;
};
const TCharsetCodePage kCharsetCodePages[] = {
        {0, 1252},   {2, 42},     {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950}, {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
};

bool TableTranslateCharset(int charset, unsigned* codePage) {
    for (const TCharsetCodePage& e : kCharsetCodePages)
        if (e.charset == charset) {
            *codePage = e.codePage;
            return true;
        }
    return false;
}

unsigned NativeAnsiCodePage() { return 1252; }

bool KnownCodePage(unsigned codePage) {
    if (codePage == 437 || codePage == 850 || codePage == 65001) return true;
    // Code page 42 is in the table as the answer for character set 2 but does not count as usable,
    // so CodePageOfCharset(2) gives 0 with this table.
    for (const TCharsetCodePage& e : kCharsetCodePages)
        if (e.codePage == codePage && codePage != 42) return true;
    return false;
}

}  // namespace

TPoint CenterPosition(const TRect& dialog, const TRect& owner, const TRect& workArea) {
    TPoint p;
    p.x = PlaceAlong(owner.left, owner.Width(), dialog.Width(), 70);
    p.y = PlaceAlong(owner.top, owner.Height(), dialog.Height(), 60);
    // Upper limit first, so that a dialog larger than the work area keeps its top-left corner visible.
    p.x = LimitRange(p.x, workArea.left, workArea.left + workArea.Width() - dialog.Width());
    p.y = LimitRange(p.y, workArea.top, workArea.top + workArea.Height() - dialog.Height());
    return p;
}

TCodePagePlatform& CodePagePlatform() {
    static TCodePagePlatform platform = {TableTranslateCharset, NativeAnsiCodePage, KnownCodePage, KnownCodePage};
    return platform;
}

unsigned CodePageOfCharset(int charset) {
    const TCodePagePlatform& p = CodePagePlatform();
    unsigned codePage = 0;
    if (!p.translateCharset(charset, &codePage)) codePage = p.ansiCodePage();
    return (p.isValidCodePage(codePage) || p.hasCodePageInfo(codePage)) ? codePage : 0;
}

std::string IntToStr(int value) { return std::to_string(value); }

std::string PCharToStr(const char* text) { return text ? std::string(text) : std::string(); }
