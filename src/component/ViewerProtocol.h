// The editing component's numbering, shared by the program, the component, the scheme
// code and the tests: published standard messages + 20000, published lexer messages
// + 40000, two messages still taken at their published numbers, the component's own
// messages 6001-6015, and notifications at their published code + 20000 beside the
// component's own 22023 and 22024. Names follow the published ones with VM_ (message),
// VN_ (notification) and VMKEY_/VMMOD_ (key commands) in front, so that this header
// and the component's Scintilla.h can be read side by side in one file.
#pragma once

namespace viewer_protocol {

// Moves the published range 2000-2999 to 22000-22999, which overlaps neither the component's own
// messages at 6001-6015 nor the lexer range at 44000-44999, so one message number can be sorted by
// range alone.
constexpr unsigned kStandardOffset = 20000;
constexpr unsigned kLexerOffset = 40000;
// Equal to kStandardOffset, so notification codes and standard messages share numbers: 22006 is
// both VN_DOUBLECLICK and VM_GETLENGTH. A number has a meaning only once it is known whether it
// came as a message or as a notification code.
constexpr unsigned kNotificationOffset = 20000;

// The published ranges the offsets apply to.
constexpr unsigned kPublishedStandardFirst = 2000, kPublishedStandardEnd = 3000;
// Half-open, as the standard range is: 4999 is the last number inside and 5000 is outside. The
// component's own range below includes its last number instead.
constexpr unsigned kPublishedLexerFirst = 4000, kPublishedLexerEnd = 5000;
constexpr unsigned kOwnFirst = 6001, kOwnLast = 6015;
// A hole in the own range: no enumerator has this number, and IsOwn refuses it although it lies
// between the two bounds.
constexpr unsigned kOwnUnused = 6003;

// VM_CREATELOADER's options (lParam): a document with styles, or one without (its
// text is drawn in the default style).
constexpr unsigned kDocumentWithStyles = 0x0, kDocumentStylesNone = 0x1;

// Adds without a range check, so the argument has to be a published number: Standard(2001) gives
// 22001, while a number already shifted would be shifted twice. Being constexpr, it can initialise
// the enumerators below.
constexpr unsigned Standard(unsigned published) { return published + kStandardOffset; }
constexpr unsigned Lexer(unsigned published) { return published + kLexerOffset; }
constexpr unsigned Notification(unsigned published) { return published + kNotificationOffset; }
// The published number of a message in our numbering, for the component's direct
// entry, which takes published numbers.
constexpr unsigned PublishedStandard(unsigned message) { return message - kStandardOffset; }
// Undoes Lexer: 44003 becomes 4003. Test with IsLexer first, because the subtraction is unsigned
// and a smaller number wraps: 6001 would give 4294933297 rather than a negative value.
constexpr unsigned PublishedLexer(unsigned message) { return message - kLexerOffset; }

// Takes published numbers, not the viewer's: 2006 passes and 22006 does not. VM_SETCARETPOLICY
// (2369) and VM_SETWRAPVISUALFLAGS (2460) pass as well, since they keep their published numbers.
constexpr bool IsPublishedStandard(unsigned m) { return m >= kPublishedStandardFirst && m < kPublishedStandardEnd; }
constexpr bool IsPublishedLexer(unsigned m) { return m >= kPublishedLexerFirst && m < kPublishedLexerEnd; }
// True for 22000 to 22999. A number below the offset wraps in the subtraction, 2006 to 4294949302,
// which is outside the published range; unsigned wrapping is well defined, so the order of the two
// tests does not matter.
constexpr bool IsStandard(unsigned m) { return IsPublishedStandard(m - kStandardOffset) && m >= kStandardOffset; }
constexpr bool IsLexer(unsigned m) { return IsPublishedLexer(m - kLexerOffset) && m >= kLexerOffset; }
// Both bounds count here, and no offset applies. With the hole taken out, 14 numbers pass.
constexpr bool IsOwn(unsigned m) { return m >= kOwnFirst && m <= kOwnLast && m != kOwnUnused; }

}  // namespace viewer_protocol

enum TViewerMessage : unsigned {
    // Standard messages, published number + 20000.
    VM_ADDTEXT = viewer_protocol::Standard(2001),
    VM_CLEARALL = viewer_protocol::Standard(2004),
    VM_CLEARDOCUMENTSTYLE = viewer_protocol::Standard(2005),
    VM_GETLENGTH = viewer_protocol::Standard(2006),
    VM_GETCHARAT = viewer_protocol::Standard(2007),
    VM_GETCURRENTPOS = viewer_protocol::Standard(2008),
    VM_GETANCHOR = viewer_protocol::Standard(2009),
    VM_GETSTYLEAT = viewer_protocol::Standard(2010),
    VM_SETUNDOCOLLECTION = viewer_protocol::Standard(2012),
    VM_SELECTALL = viewer_protocol::Standard(2013),
    VM_SETSAVEPOINT = viewer_protocol::Standard(2014),
    VM_GETENDSTYLED = viewer_protocol::Standard(2028),
    VM_STARTSTYLING = viewer_protocol::Standard(2032),
    VM_GETSTYLEDTEXT = viewer_protocol::Standard(2015),
    VM_SETVIEWWS = viewer_protocol::Standard(2021),
    VM_POSITIONFROMPOINT = viewer_protocol::Standard(2022),
    VM_GOTOPOS = viewer_protocol::Standard(2025),
    VM_SETEOLMODE = viewer_protocol::Standard(2031),
    VM_SETTABWIDTH = viewer_protocol::Standard(2036),
    VM_SETCODEPAGE = viewer_protocol::Standard(2037),
    VM_MARKERDELETEALL = viewer_protocol::Standard(2045),
    VM_STYLECLEARALL = viewer_protocol::Standard(2050),
    VM_STYLESETFORE = viewer_protocol::Standard(2051),
    VM_STYLESETBACK = viewer_protocol::Standard(2052),
    VM_STYLESETBOLD = viewer_protocol::Standard(2053),
    VM_STYLESETITALIC = viewer_protocol::Standard(2054),
    VM_STYLESETSIZE = viewer_protocol::Standard(2055),
    VM_STYLESETFONT = viewer_protocol::Standard(2056),
    VM_STYLESETEOLFILLED = viewer_protocol::Standard(2057),
    VM_STYLERESETDEFAULT = viewer_protocol::Standard(2058),
    VM_STYLESETUNDERLINE = viewer_protocol::Standard(2059),
    VM_STYLESETCHARACTERSET = viewer_protocol::Standard(2066),
    VM_SETSELFORE = viewer_protocol::Standard(2067),
    VM_SETSELBACK = viewer_protocol::Standard(2068),
    VM_SETCARETFORE = viewer_protocol::Standard(2069),
    VM_ASSIGNCMDKEY = viewer_protocol::Standard(2070),
    VM_CLEARALLCMDKEYS = viewer_protocol::Standard(2072),
    VM_SETWHITESPACEFORE = viewer_protocol::Standard(2084),
    VM_SETWHITESPACEBACK = viewer_protocol::Standard(2085),
    VM_SETSTYLEBITS = viewer_protocol::Standard(2090),
    VM_SETCARETLINEVISIBLE = viewer_protocol::Standard(2096),
    VM_AUTOCSHOW = viewer_protocol::Standard(2100),
    VM_AUTOCACTIVE = viewer_protocol::Standard(2102),
    VM_USERLISTSHOW = viewer_protocol::Standard(2117),
    VM_GETTABWIDTH = viewer_protocol::Standard(2121),
    VM_SETINDENT = viewer_protocol::Standard(2122),
    VM_GETINDENT = viewer_protocol::Standard(2123),
    VM_SETUSETABS = viewer_protocol::Standard(2124),
    VM_GETUSETABS = viewer_protocol::Standard(2125),
    VM_SETHSCROLLBAR = viewer_protocol::Standard(2130),
    VM_GETLINEENDPOSITION = viewer_protocol::Standard(2136),
    VM_GETCODEPAGE = viewer_protocol::Standard(2137),
    VM_GETREADONLY = viewer_protocol::Standard(2140),
    VM_GETSELECTIONSTART = viewer_protocol::Standard(2143),
    VM_GETSELECTIONEND = viewer_protocol::Standard(2145),
    VM_GETFIRSTVISIBLELINE = viewer_protocol::Standard(2152),
    VM_GETLINECOUNT = viewer_protocol::Standard(2154),
    VM_SETMARGINLEFT = viewer_protocol::Standard(2155),
    VM_SETSEL = viewer_protocol::Standard(2160),
    VM_GETTEXTRANGE = viewer_protocol::Standard(2162),
    VM_HIDESELECTION = viewer_protocol::Standard(2163),
    VM_POINTXFROMPOSITION = viewer_protocol::Standard(2164),
    VM_POINTYFROMPOSITION = viewer_protocol::Standard(2165),
    VM_LINEFROMPOSITION = viewer_protocol::Standard(2166),
    VM_POSITIONFROMLINE = viewer_protocol::Standard(2167),
    VM_SETREADONLY = viewer_protocol::Standard(2171),
    VM_COPY = viewer_protocol::Standard(2178),
    VM_GETTEXT = viewer_protocol::Standard(2182),
    VM_GETTEXTLENGTH = viewer_protocol::Standard(2183),
    VM_GETDIRECTFUNCTION = viewer_protocol::Standard(2184),
    VM_GETDIRECTPOINTER = viewer_protocol::Standard(2185),
    VM_SETCARETWIDTH = viewer_protocol::Standard(2188),
    VM_CALLTIPSHOW = viewer_protocol::Standard(2200),
    VM_VISIBLEFROMDOCLINE = viewer_protocol::Standard(2220),
    VM_SETFOLDLEVEL = viewer_protocol::Standard(2222),
    VM_GETFOLDLEVEL = viewer_protocol::Standard(2223),
    VM_TOGGLEFOLD = viewer_protocol::Standard(2231),
    VM_SETMARGINWIDTHN = viewer_protocol::Standard(2242),
    VM_SETWRAPMODE = viewer_protocol::Standard(2268),
    VM_GETWRAPMODE = viewer_protocol::Standard(2269),
    VM_SETSCROLLWIDTH = viewer_protocol::Standard(2274),
    VM_TEXTHEIGHT = viewer_protocol::Standard(2279),
    VM_CANCEL = viewer_protocol::Standard(2325),
    VM_ZOOMOUT = viewer_protocol::Standard(2334),
    VM_LINELENGTH = viewer_protocol::Standard(2350),
    VM_SETVIEWEOL = viewer_protocol::Standard(2356),
    VM_GETDOCPOINTER = viewer_protocol::Standard(2357),
    VM_SETDOCPOINTER = viewer_protocol::Standard(2358),
    VM_SETMODEVENTMASK = viewer_protocol::Standard(2359),
    VM_SETEDGEMODE = viewer_protocol::Standard(2363),
    VM_USEPOPUP = viewer_protocol::Standard(2371),
    VM_SELECTIONISRECTANGLE = viewer_protocol::Standard(2372),
    VM_ADDREFDOCUMENT = viewer_protocol::Standard(2376),
    VM_RELEASEDOCUMENT = viewer_protocol::Standard(2377),
    VM_SETSTATUS = viewer_protocol::Standard(2382),
    VM_GETSTATUS = viewer_protocol::Standard(2383),
    VM_SETCURSOR = viewer_protocol::Standard(2386),
    VM_SETXOFFSET = viewer_protocol::Standard(2397),
    VM_GETXOFFSET = viewer_protocol::Standard(2398),
    VM_CHOOSECARETX = viewer_protocol::Standard(2399),
    VM_STYLESETHOTSPOT = viewer_protocol::Standard(2409),
    VM_SETHOTSPOTACTIVEFORE = viewer_protocol::Standard(2410),
    VM_POSITIONAFTER = viewer_protocol::Standard(2418),
    VM_COPYRANGE = viewer_protocol::Standard(2419),
    VM_SETWRAPSTARTINDENT = viewer_protocol::Standard(2464),
    VM_STYLEGETFORE = viewer_protocol::Standard(2481),
    VM_STYLEGETBACK = viewer_protocol::Standard(2482),
    VM_STYLEGETSIZE = viewer_protocol::Standard(2485),
    VM_STYLEGETFONT = viewer_protocol::Standard(2486),
    VM_STYLEGETHOTSPOT = viewer_protocol::Standard(2493),
    VM_SETSELECTION = viewer_protocol::Standard(2572),
    VM_SETRECTANGULARSELECTIONCARET = viewer_protocol::Standard(2588),
    VM_GETRECTANGULARSELECTIONCARET = viewer_protocol::Standard(2589),
    VM_SETRECTANGULARSELECTIONANCHOR = viewer_protocol::Standard(2590),
    VM_GETRECTANGULARSELECTIONANCHOR = viewer_protocol::Standard(2591),
    VM_SETRECTANGULARSELECTIONCARETVIRTUALSPACE = viewer_protocol::Standard(2592),
    VM_GETRECTANGULARSELECTIONCARETVIRTUALSPACE = viewer_protocol::Standard(2593),
    VM_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE = viewer_protocol::Standard(2594),
    VM_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE = viewer_protocol::Standard(2595),
    VM_SETFIRSTVISIBLELINE = viewer_protocol::Standard(2613),
    VM_CREATELOADER = viewer_protocol::Standard(2632),
    VM_GETRANGEPOINTER = viewer_protocol::Standard(2643),
    VM_GETDOCUMENTOPTIONS = viewer_protocol::Standard(2379),
    VM_CLEARREPRESENTATION = viewer_protocol::Standard(2667),
    VM_SETIDLESTYLING = viewer_protocol::Standard(2692),

    // Key commands, named to keys by VM_ASSIGNCMDKEY in the same numbering.
    VM_LINEDOWN = viewer_protocol::Standard(2300),
    // The EXTEND commands leave the anchor where it is and so grow or shrink the selection; their
    // plain counterparts move the anchor along with the caret.
    VM_LINEDOWNEXTEND = viewer_protocol::Standard(2301),
    VM_LINEUP = viewer_protocol::Standard(2302),
    VM_LINEUPEXTEND = viewer_protocol::Standard(2303),
    VM_CHARLEFT = viewer_protocol::Standard(2304),
    VM_CHARLEFTEXTEND = viewer_protocol::Standard(2305),
    VM_CHARRIGHT = viewer_protocol::Standard(2306),
    VM_CHARRIGHTEXTEND = viewer_protocol::Standard(2307),
    VM_HOMEEXTEND = viewer_protocol::Standard(2313),
    VM_LINEENDEXTEND = viewer_protocol::Standard(2315),
    VM_DOCUMENTSTART = viewer_protocol::Standard(2316),
    VM_DOCUMENTEND = viewer_protocol::Standard(2318),
    VM_PAGEUP = viewer_protocol::Standard(2320),
    VM_PAGEUPEXTEND = viewer_protocol::Standard(2321),
    VM_PAGEDOWN = viewer_protocol::Standard(2322),
    VM_PAGEDOWNEXTEND = viewer_protocol::Standard(2323),
    VM_LINESCROLLDOWN = viewer_protocol::Standard(2342),
    VM_LINESCROLLUP = viewer_protocol::Standard(2343),
    VM_STUTTEREDPAGEUP = viewer_protocol::Standard(2435),
    VM_STUTTEREDPAGEDOWN = viewer_protocol::Standard(2437),

    // Lexer messages, published number + 40000.
    VM_SETLEXER = viewer_protocol::Lexer(4001),
    VM_GETLEXER = viewer_protocol::Lexer(4002),
    // With the NFO lexer in use, the stretch reaches LexerNFO::Lex, which cuts it at the
    // document's end and returns without styling anything when nothing is left.
    VM_COLOURISE = viewer_protocol::Lexer(4003),
    VM_SETPROPERTY = viewer_protocol::Lexer(4004),
    VM_SETKEYWORDS = viewer_protocol::Lexer(4005),
    VM_SETLEXERLANGUAGE = viewer_protocol::Lexer(4006),
    VM_LOADLEXERLIBRARY = viewer_protocol::Lexer(4007),
    VM_GETPROPERTYINT = viewer_protocol::Lexer(4010),

    // Taken at their published numbers: the old combined caret policy, and the wrap
    // flags, which the program has always sent that way.
    VM_SETCARETPOLICY = 2369,
    // This number and the caret policy's fail IsStandard, IsLexer and IsOwn alike, so code that
    // sorts messages by those three tests has to name these two messages itself.
    VM_SETWRAPVISUALFLAGS = 2460,

    // The component's own messages.
    VM_GETHOTSPOTHOVERSTART = 6001,
    VM_GETHOTSPOTHOVEREND = 6002,
    VM_SETHOTSPOTNEEDCTRL = 6004,
    VM_SETLINEMODECOMPACT = 6005,
    VM_SETLINEMODEEXACT = 6006,
    VM_SETLINEMODENONE = 6007,
    VM_SETBOXSELECTMODE = 6008,
    VM_SETSELCARETANCHOR = 6009,
    VM_SETTOPLINE = 6010,
    VM_SETBOXSELECTENDX = 6011,
    VM_GETBOXSELECTENDX = 6012,
    VM_SETSTREAMSEL = 6013,
    VM_SETSTREAMSELREVERSED = 6014,
    // Equals kOwnLast. A message added after it needs that bound raised as well, or IsOwn will
    // refuse it.
    VM_CLEARHOTSPOTHOVER = 6015,
};

// Notification codes the viewer sends to its parent.
enum TViewerNotification : unsigned {
    VN_SAVEPOINTREACHED = viewer_protocol::Notification(2002),
    VN_SAVEPOINTLEFT = viewer_protocol::Notification(2003),
    VN_DOUBLECLICK = viewer_protocol::Notification(2006),
    VN_UPDATEUI = viewer_protocol::Notification(2007),
    VN_HOTSPOTCLICK = viewer_protocol::Notification(2019),
    VN_HOTSPOTDOUBLECLICK = viewer_protocol::Notification(2020),
    // The component's own.
    VN_MOUSEBUTTONUP = 22023,
    // This code and the one above lie inside the shifted range: Notification(2023) and
    // Notification(2024) would give the same numbers, so those two published codes cannot be added
    // here beside them.
    VN_KEYUPNOSHIFT = 22024,
};

// Key codes and modifiers of VM_ASSIGNCMDKEY: key + (modifiers << 16).
enum : unsigned {
    VMKEY_DOWN = 300,
    VMKEY_UP = 301,
    VMKEY_LEFT = 302,
    VMKEY_RIGHT = 303,
    VMKEY_HOME = 304,
    VMKEY_END = 305,
    VMKEY_PRIOR = 306,
    VMKEY_NEXT = 307,
};
constexpr unsigned VMMOD_NORM = 0;
// Shift with the down key is 300 + (1 << 16) = 65836. The key codes stay below 65536, so key and
// modifiers never run into each other.
constexpr unsigned VMMOD_SHIFT = 1;

// The window class the component registers for the viewer, and the viewer's control
// identifier among the main window's children.
constexpr char kViewerClassName[] = "TNFO_Or_DIEClass";
// Fits an unsigned 16-bit word but not a signed one, where it would read as -1277; compare it as
// an int or an unsigned word.
constexpr int kViewerControlId = 64259;
