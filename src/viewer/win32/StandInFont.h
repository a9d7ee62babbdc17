// The program's own "Terminal" raster font, for systems that have none (Wine,
// stripped installations): without it code page 437 blocks and frames come
// out as the letters of whatever font the system picks instead.
#pragma once

// `instance` is the HINSTANCE whose RCDATA resource "TERMINALFON" holds the
// font image. Registers it privately to the process, and only when no font
// family "Terminal" exists yet. Call once at start-up, before anything asks
// for the font: Wine keeps serving the fallback it realised for an earlier
// request of the same font, even after the stand-in is registered.
void RegisterStandInFonts(void *instance);
// Removes what RegisterStandInFonts registered; harmless when it did nothing.
void ReleaseStandInFonts();
