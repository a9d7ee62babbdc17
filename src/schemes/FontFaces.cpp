/*
 * Holds the face and font tables and the choice of face that scheme application reads. SelectFace
 * points g_FaceInUse at a table row, FontColumnFor turns that face into a column, and FontForStyle
 * and LineModeFor look the column up.
 */
#include "schemes/FontFaces.h"

#include "common/GenHelper.h"
#include "component/ViewerProtocol.h"

const TFontFace kFontFaceTable[kFontFaceCount] = {
        {0, 0, "Terminal Font Face"},
        {1, 1, "Courier Font Face"},
};

int g_CurrentFaceIndex = 1;
const TFontFace* g_FaceInUse = &kFontFaceTable[1];
int32_t g_RememberedFaceId = 1;

// Limits the index first, so 5 selects row 1 and g_FaceInUse stays inside the table.
// g_CurrentFaceIndex is left alone.
void SelectFace(int index, bool rememberLastFontFace) {
    index = LimitRange(index, 0, kFontFaceCount - 1);
    g_FaceInUse = &kFontFaceTable[index];
    if (rememberLastFontFace) g_RememberedFaceId = g_FaceInUse->Id;
}

int NextFaceIndex(int index) { return index + 1 < kFontFaceCount && index >= 0 ? index + 1 : 0; }

TFontColumn FontColumnFor(bool preview, const TFontFace& face) {
    if (preview) return TFontColumn::Preview;
    return face.Kind == 1 ? TFontColumn::Kind1 : TFontColumn::Kind0;
}

//                 styles                 count   kind 0                kind 1                preview
const TFontRow kFontTable[] = {
        {{32}, 1, {{"Terminal", 9}, {"Courier", 10}, {"Terminal", 9}}},
        {{13, 6, 7, 8, 11}, 5, {{"Terminal", 9}, {"Terminal", 9}, {"Terminal", 9}}},
        {{5, 1, 2, 4, 15}, 5, {{"Terminal", 9}, {"Courier", 10}, {"Terminal", 9}}},
        {{12}, 1, {{"Lucida Console", 8}, {"Lucida Console", 8}, {"Lucida Console", 8}}},
        {{14}, 1, {{"Terminal", 9}, {"Terminal", 9}, {nullptr, 0}}},
};
const size_t kFontTableRowCount = sizeof kFontTable / sizeof kFontTable[0];

namespace {

// Indexed by the value of TFontColumn, so the rows must keep the enum's order.
const TLineModeMessage kLineModes[kFontColumnCount] = {
        {VM_SETLINEMODEEXACT, 1},    // kind 0
        {VM_SETLINEMODECOMPACT, 1},  // kind 1: "Courier" lines sit 12 pixels apart at most
        {VM_SETLINEMODEEXACT, 1},    // preview
};

}  // namespace

// The first row listing the style wins. In the preview column style 14 has a null face and so gets
// Terminal 9; an unlisted style such as 20 gets Courier 10 in the Kind1 column.
TStyleFont FontForStyle(TFontColumn column, int style) {
    const int c = static_cast<int>(column);
    const TStyleFont& defaultFont = kFontTable[0].Fonts[c];
    for (size_t r = 0; r < kFontTableRowCount; ++r)
        for (int s = 0; s < kFontTable[r].StyleCount; ++s)
            if (kFontTable[r].Styles[s] == style)
                return kFontTable[r].Fonts[c].Face ? kFontTable[r].Fonts[c] : defaultFont;
    return defaultFont;
}

TLineModeMessage LineModeFor(TFontColumn column) { return kLineModes[static_cast<int>(column)]; }
