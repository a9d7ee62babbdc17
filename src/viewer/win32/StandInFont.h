// The program's own raster fonts "Terminal" and "Lucida Console", for systems
// that have none (Wine, stripped installations): without them code page 437
// blocks and frames come out as the letters of whatever font the system picks
// instead, and a taller fallback cell parts stacked lines.
#pragma once

// `instance` is the HINSTANCE whose RCDATA resources "TERMINALFON" and
// "LUCIDAFON" hold the font images. Registers each privately to the process,
// and only when no font family of its face exists yet. Call once at start-up,
// before anything asks for the fonts: Wine keeps serving the fallback it
// realised for an earlier request of the same font, even after the stand-in is
// registered.
void RegisterStandInFonts(void *instance);
// Removes what RegisterStandInFonts registered; harmless when it did nothing.
void ReleaseStandInFonts();
