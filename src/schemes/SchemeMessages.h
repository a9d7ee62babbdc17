// The editor messages that scheme application sends, under the numbers the program
// uses: published standard messages + 20000, lexer messages + 40000, own messages 6001-6015.
#pragma once

#ifdef SCINTILLA_H
#error "host code uses the program's numbering; do not include the component's Scintilla.h here"
#endif

namespace sci {

// Shifts a published editor number into the program's range: the published 2051 of
// SCI_STYLESETFORE becomes 22051. A bare published number is not what this program's component
// expects, so a new standard message has to pass through here too.
constexpr unsigned Standard(unsigned published) { return published + 20000; }
// Lexer messages have an offset of their own: the published 4001 of SCI_SETLEXER becomes 44001,
// well clear of the standard messages around 22000.
constexpr unsigned Lexer(unsigned published) { return published + 40000; }

}  // namespace sci

enum : unsigned {
    SCI_CLEARDOCUMENTSTYLE = sci::Standard(2005),
    // Copies style 32 into the other styles, so the default style has to be set up before this
    // message and the individual styles after it; the other order overwrites them.
    SCI_STYLECLEARALL = sci::Standard(2050),
    SCI_STYLESETFORE = sci::Standard(2051),
    SCI_STYLESETBACK = sci::Standard(2052),
    SCI_STYLESETBOLD = sci::Standard(2053),
    SCI_STYLESETITALIC = sci::Standard(2054),
    SCI_STYLESETSIZE = sci::Standard(2055),
    SCI_STYLESETFONT = sci::Standard(2056),
    SCI_STYLESETEOLFILLED = sci::Standard(2057),
    SCI_STYLERESETDEFAULT = sci::Standard(2058),
    SCI_STYLESETUNDERLINE = sci::Standard(2059),
    SCI_STYLESETCHARACTERSET = sci::Standard(2066),
    SCI_SETSELFORE = sci::Standard(2067),
    SCI_SETSELBACK = sci::Standard(2068),
    SCI_SETCARETFORE = sci::Standard(2069),
    SCI_ASSIGNCMDKEY = sci::Standard(2070),
    // Drops the built-in key bindings as well, so it belongs before the SCI_ASSIGNCMDKEY calls,
    // not after them.
    SCI_CLEARALLCMDKEYS = sci::Standard(2072),
    SCI_SETWHITESPACEFORE = sci::Standard(2084),
    SCI_SETWHITESPACEBACK = sci::Standard(2085),
    SCI_SETSTYLEBITS = sci::Standard(2090),
    SCI_SETCARETLINEVISIBLE = sci::Standard(2096),
    SCI_SETCARETWIDTH = sci::Standard(2188),
    SCI_STYLESETHOTSPOT = sci::Standard(2409),
    SCI_SETHOTSPOTACTIVEFORE = sci::Standard(2410),

    // Key commands, assigned to keys by SCI_ASSIGNCMDKEY under the same numbering.
    SCI_LINEDOWN = sci::Standard(2300),
    SCI_LINEDOWNEXTEND = sci::Standard(2301),
    SCI_LINEUP = sci::Standard(2302),
    SCI_LINEUPEXTEND = sci::Standard(2303),
    SCI_CHARLEFT = sci::Standard(2304),
    SCI_CHARLEFTEXTEND = sci::Standard(2305),
    SCI_CHARRIGHT = sci::Standard(2306),
    SCI_CHARRIGHTEXTEND = sci::Standard(2307),
    SCI_HOMEEXTEND = sci::Standard(2313),
    SCI_LINEENDEXTEND = sci::Standard(2315),
    SCI_DOCUMENTSTART = sci::Standard(2316),
    SCI_DOCUMENTEND = sci::Standard(2318),
    SCI_PAGEUP = sci::Standard(2320),
    SCI_PAGEUPEXTEND = sci::Standard(2321),
    SCI_PAGEDOWN = sci::Standard(2322),
    SCI_PAGEDOWNEXTEND = sci::Standard(2323),
    SCI_LINESCROLLDOWN = sci::Standard(2342),
    SCI_LINESCROLLUP = sci::Standard(2343),
    SCI_STUTTEREDPAGEUP = sci::Standard(2435),
    SCI_STUTTEREDPAGEDOWN = sci::Standard(2437),

    SCI_SETLEXER = sci::Lexer(4001),
    SCI_COLOURISE = sci::Lexer(4003),
    SCI_SETKEYWORDS = sci::Lexer(4005),

    // The program's own messages are sent under these numbers as they stand, without either
    // offset.
    SCI_SETHOTSPOTNEEDCTRL = 6004,
    SCI_SETLINEMODECOMPACT = 6005,
    SCI_SETLINEMODEEXACT = 6006,
    SCI_SETLINEMODENONE = 6007,
};

// Key codes and modifiers of SCI_ASSIGNCMDKEY: key + (modifiers << 16).
enum : unsigned {
    // Key codes are parameters and not messages, so they take no offset.
    SCK_DOWN = 300,
    SCK_UP = 301,
    SCK_LEFT = 302,
    SCK_RIGHT = 303,
    SCK_HOME = 304,
    SCK_END = 305,
    SCK_PRIOR = 306,
    SCK_NEXT = 307,
};
constexpr unsigned SCMOD_NORM = 0;
// Belongs in the upper half of the key value: SCK_DOWN with Shift is 300 + (1 << 16) = 65836.
constexpr unsigned SCMOD_SHIFT = 1;
