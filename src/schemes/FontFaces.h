// The two font faces, the fonts each face gives the lexer's styles, and the face state.
#pragma once

#include <cstddef>
#include <cstdint>

struct TFontFace {
    int32_t Id;
    uint8_t Kind;       // 0 "Terminal" layout, 1 "Courier" layout
    char Caption[520];  // the item of the face menu
};

constexpr int kFontFaceCount = 2;
extern const TFontFace kFontFaceTable[kFontFaceCount];

extern int g_CurrentFaceIndex;        // 0 or 1; random faces never change it
extern const TFontFace* g_FaceInUse;  // the face of the application in progress
extern int32_t g_RememberedFaceId;    // saved as "LastActiveFontFace"

// Face in use := table[index] (limited to the table); the remembered identifier follows
// when rememberLastFontFace is on.
void SelectFace(int index, bool rememberLastFontFace);
// The face after index: 1 after 0, 0 after the last.
int NextFaceIndex(int index);

// Columns of the font table: one per face kind, and the scheme page's preview.
enum class TFontColumn { Kind0 = 0, Kind1 = 1, Preview = 2 };
constexpr int kFontColumnCount = 3;

TFontColumn FontColumnFor(bool preview, const TFontFace& face);

struct TStyleFont {
    const char* Face;  // nullptr: the font of style 32 in the same column
    int Size;          // points
};

struct TFontRow {
    int Styles[5];
    int StyleCount;
    TStyleFont Fonts[kFontColumnCount];
};

// Row 0 is style 32; scheme application sends it before VM_STYLECLEARALL and the
// other rows after the element colours.
extern const TFontRow kFontTable[];
extern const size_t kFontTableRowCount;

// The font a style gets in a column, "as style 32" resolved; styles without a row of
// their own keep style 32's font.
TStyleFont FontForStyle(TFontColumn column, int style);

struct TLineModeMessage {
    unsigned Message;
    uintptr_t Value;
};
TLineModeMessage LineModeFor(TFontColumn column);
