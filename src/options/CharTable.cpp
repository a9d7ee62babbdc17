/*
 * Works out the character grid without drawing it: which codes light up, where a cell's number and
 * glyph go, and which cell lies under a point. CharCell fills the grid column by column from top
 * to bottom, and CodeAt undoes the same arithmetic, so a change of order or layout must be made in
 * both.
 */
#include "options/CharTable.h"

#include "common/Format.h"

const char* const kCharTypeNames[kCharTypeCount] = {
        "Default type", "Block type(1)", "Block type(2)", "Block type(3)", "Block type(4)", "Line type",
};

bool IsHighlighted(int kind, int k) {
    switch (kind) {
    case 0:
        return k < 176 || k >= 224;
    case 1:
        return k == 176;
    case 2:
        return k == 177;
    case 3:
        return k == 178;
    case 4:
        return k >= 219 && k <= 223;
    case 5:
        return k >= 179 && k <= 218;
    }
    return false;
}

TCharCell CharCell(int code, bool hexMode, int kind, const TCharTableLayout& layout) {
    TCharCell cell{};
    if (code < kFirstTableCode || code > kLastTableCode) return cell;
    const int i = code - kFirstTableCode;
    const int w = layout.ColumnWidth(), h = layout.RowHeight();
    cell.Code = code;
    // Code 100 has i = 67, which gives column 3 and row 10.
    cell.Column = i / kTableRows;
    cell.Row = i % kTableRows;
    cell.Label = hexMode ? FormatToString("%02X", {code}) : FormatToString("%d", {code});
    cell.LabelAt = {w * cell.Column + (hexMode ? 7 : 5), h * cell.Row + 1};
    // The clip reaches two pixels into the row below; code 100 gets x 128 to 140 and y 100 to 112
    // in the default layout.
    cell.GlyphClip = {w * cell.Column + 23, h * cell.Row, w * (cell.Column + 1), h * (cell.Row + 1) + 2};
    cell.GlyphColour = IsHighlighted(kind, code) ? kTableHighlight : kTableDim;
    return cell;
}

TPoint GlyphOrigin(const TCharCell& cell, int glyphWidth, int glyphHeight, const TCharTableLayout& layout) {
    // C++ division rounds towards zero, as the halves must.
    return {cell.GlyphClip.left + (layout.ColumnWidth() - (glyphWidth + 18)) / 2,
            cell.GlyphClip.top + (layout.RowHeight() - glyphHeight) / 2};
}

int CodeAt(TPoint point, const TCharTableLayout& layout) {
    const int w = layout.ColumnWidth(), h = layout.RowHeight();
    if (point.x < 0 || point.y < 0 || w <= 0 || h <= 0) return -1;
    const int column = point.x / w, row = point.y / h;
    if (column >= kTableColumns || row >= kTableRows) return -1;
    const int i = column * kTableRows + row;
    // The grid has 228 cells for 223 codes, so the last five rows of the last column give -1.
    return i < kTableCodeCount ? i + kFirstTableCode : -1;
}

void TCharTablePage::Init(int lastIndexCharType) {
    // An index out of range becomes 0, not the nearest end.
    HighlightKind = lastIndexCharType >= 0 && lastIndexCharType < kCharTypeCount ? lastIndexCharType : 0;
}

bool TCharTablePage::OnTypeSelected(int index, int& lastIndexCharType) {
    if (index < 0 || index >= kCharTypeCount) return false;
    HighlightKind = index;
    lastIndexCharType = index;
    return true;
}

bool TCharTablePage::OnHexModeClicked(bool checked, bool& hexMode) {
    hexMode = checked;
    return true;
}
