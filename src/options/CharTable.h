// The character table of the "misc" page: codes 33 to 255 in twelve columns of
// nineteen rows, each cell a number and the code page 437 glyph, with one group of
// glyphs highlighted. Platform-free: the cell layout, the labels, the colours and the
// hit test; the Win32 side draws the texts with its fonts.
#pragma once

#include <string>

#include "common/GenHelper.h"
#include "schemes/StyleString.h"

constexpr int kCharTablePageId = 120;
constexpr int kCharTableTitleId = 1030;
constexpr const char* kCharTableTitle = "[ Char Table ]";
constexpr const char* kHexModeText = "HEX Mode";  // not translated
constexpr int kHexModeCheckId = 1055;
constexpr int kCharTypeListId = 1053;
constexpr int kCharGridFrameId = 1049;
constexpr int kCharGridPanelId = 70;
constexpr int kCharGridPanelWidth = 429, kCharGridPanelHeight = 190;

constexpr int kFirstTableCode = 33;
constexpr int kLastTableCode = 255;
constexpr int kTableCodeCount = kLastTableCode - kFirstTableCode + 1;  // 223
constexpr int kTableColumns = 12;
constexpr int kTableRows = 19;
constexpr int kCharTypeCount = 6;

// The drop-down list in order; fixed English texts.
extern const char* const kCharTypeNames[kCharTypeCount];

constexpr TColour kTableBackground = MakeColour(0, 128, 0);
constexpr TColour kTableNumberColour = MakeColour(112, 183, 110);
constexpr TColour kTableHighlight = MakeColour(255, 255, 255);
constexpr TColour kTableDim = MakeColour(45, 150, 44);
constexpr const char* kTableFontFace = "Terminal";
constexpr int kTableFontPoints = 6;

// Whether kind 0-5 highlights code k; a kind outside 0-5 highlights nothing.
bool IsHighlighted(int kind, int code);

struct TCharTableLayout {
    int AreaWidth = 429, AreaHeight = 192;
    int ColumnWidth() const { return AreaWidth / kTableColumns; }  // 35
    int RowHeight() const { return AreaHeight / kTableRows; }      // 10
};

struct TCharCell {
    int Code;
    int Column, Row;
    std::string Label;  // decimal without padding, or two upper-case hexadecimal digits
    TPoint LabelAt;     // top-left corner of the number
    TRect GlyphClip;    // the glyph is clipped to it
    TColour GlyphColour;
};

// The cell of a code 33-255 (others give code 0 and an empty cell).
TCharCell CharCell(int code, bool hexMode, int highlightKind, const TCharTableLayout& layout = {});
// Where a glyph of the given size is drawn inside its cell, halves rounded towards zero.
TPoint GlyphOrigin(const TCharCell& cell, int glyphWidth, int glyphHeight, const TCharTableLayout& layout = {});
// The code of the cell under a point of the grid, or -1 outside the cells.
int CodeAt(TPoint point, const TCharTableLayout& layout = {});

// The page's state and reactions: the highlight kind follows the list, the working
// copies follow both controls; true when the grid must be repainted.
struct TCharTablePage {
    int HighlightKind = 0;
    // At creation, from the working "LastIndexCharType" (held to 0-5).
    void Init(int lastIndexCharType);
    // A selection change of the list: -1 is no selection and changes nothing.
    bool OnTypeSelected(int index, int& lastIndexCharType);
    bool OnHexModeClicked(bool checked, bool& hexMode);
};
