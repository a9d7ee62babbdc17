// The main window's rectangle at a first start, when the settings file holds no
// placement: wide enough for a text-art line and centred on the work area.
#pragma once

struct TScreenRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TFirstStartMeasures {
    TScreenRect WorkArea;
    int CellWidth = 8;  // the face's character cell in pixels
    int CellHeight = 12;
    int Columns = 80;  // the width of a text-art line
    int Lines = -1;    // the document's lines; negative when not known yet
    // What the window adds around the text: frame, caption, menu, borders, the viewer's
    // margins and its vertical scroll bar.
    int ChromeWidth = 0;
    int ChromeHeight = 0;
    int MinWidth = 0;  // the window's minimum tracking size
    int MinHeight = 0;
};

struct TStartRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// Width: the columns plus the chrome; height: the document's lines plus the chrome up to
// three quarters of the work area's height (all of those three quarters when the lines
// are not known); never below the minimum size, never wider or taller than the work
// area unless the minimum says so; centred on the work area, or at its top left corner
// when larger.
TStartRect FirstStartGeometry(const TFirstStartMeasures& m);
