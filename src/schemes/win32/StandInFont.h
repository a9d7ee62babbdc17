// The fonts the two faces name ("Terminal", "Courier", "Lucida Console"), checked
// against what the system realises for them, and the program's own stand-ins where
// the system's would break the character grid: a family that is missing, that
// realises as another family (Wine lists "Courier" and draws it in a proportional
// font), or that is not fixed-pitch at the cell's advance (the system's "Lucida
// Console" 8 is 7 pixels wide against the 8-pixel cell of the blocks). Unicode
// documents (code page 65001) are drawn by code point, which single-code-page raster
// fonts cannot do everywhere; they always get the outline twins of the stand-ins.
#pragma once

// `instance` is the HINSTANCE whose RCDATA resources hold the font images. Realises
// every family at the size the faces ask for (Scintilla's points-to-pixels rule at the
// screen's DPI), registers the stand-in of each that fails privately to the process,
// and realises it again; a stand-in that the system still passes over under the
// family's own name (a real family of that name wins) is used under its own name.
// Call once at start-up, before the viewer asks for any font.
void RegisterStandInFonts(void* instance);
// Checks again after the system's fonts or the screen's DPI changed.
void RecheckStandInFonts();
// Removes what RegisterStandInFonts registered; harmless when it did nothing.
void ReleaseStandInFonts();

// How a family is drawn: 0 by the system's own font, 1 by the stand-in registered
// under the family's name, 2 by the stand-in under its own name; -1 for other names.
int StandInUse(const char* family);

// The grid's cell: the realised "Terminal" 9 (8 x 12 at 96 DPI).
int GridCellWidth();
int GridCellHeight();

// The family to ask for when a style names `family` in a document of `codePage`:
// the family itself where the system draws it on the grid, else its stand-in; for
// code page 65001 the stand-in's Unicode twin. Other names come back unchanged.
const char* ResolvedFontFamily(const char* family, unsigned codePage);
