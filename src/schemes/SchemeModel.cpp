/*
 * Holds the built-in schemes as one table of editable records, built at program start from a
 * shared element list and a grid of default style strings. Every record has the same elements in
 * the same order, so an element index found in one scheme is valid in the others. Callers get
 * pointers into the table, and an edit to a Value is seen by everyone who holds the same scheme.
 * Restoring copies the default string over the edited one in memory; nothing is saved here.
 */
#include "schemes/SchemeModel.h"

#include <cstring>

namespace {

struct TElementDef {
    const char* Name;
    int32_t StyleId;
};

// Identical in order, names and ids in every scheme; the position is the element index.
const TElementDef kElementList[kSchemeElementCount] = {
        {"Default CHAR", 32},
        {"LineTable Type", 13},
        {"Block Type(1) - 176", 6},
        {"Block Type(2) - 177", 7},
        {"Block Type(3) - 178", 8},
        {"Block Type(4) - Solid", 11},
        {"IRC Channel", 5},
        {"Hyperlink Type(1) - Web", 1},
        {"Hyperlink Type(2) - Email", 2},
        {"Hyperlink Type(3) - File", 17},
        {"Hyperlink HoverColor", kHoverStyleId},
        {"Extended o1", 4},
        {"Extended o2", 15},
        {"Selected Text", 16},
};

const char* const kSchemeNames[kSchemeCount] = {
        "Scheme o1", "Scheme o2", "Scheme o3", "Scheme o4", "Scheme o5",
};

// Built-in style strings: one row per element, one column per scheme. The lower-case
// digits of "Scheme o1"'s "Selected Text" are as shipped; digits are read in either case.
const char* const kDefaultStyles[kSchemeElementCount][kSchemeCount] = {
        /*  0 Default CHAR          */ {"b:$F7F3EE", "b:$FFF4F4", "b:$FFFBE8", "f:$42243C;b:$FFF0FF",
                                        "f:$092A50;b:$F8F9FB"},
        /*  1 LineTable Type        */ {"f:$800000", "f:$0A246A", "f:$637E87", "f:$9D8DC1", "f:$637E87"},
        /*  2 Block Type(1) - 176   */ {"f:$D6CE78", "f:$FF8000", "f:$004000", "f:$CE0067", "f:$4188D8"},
        /*  3 Block Type(2) - 177   */ {"f:$C9BF4B", "f:$FF8000", "f:$006F00", "f:$B9005C", "f:$2871C1"},
        /*  4 Block Type(3) - 178   */ {"f:$B5AB37", "f:$FF8000", "f:$004000", "f:$A40052", "f:$2568B1"},
        /*  5 Block Type(4) - Solid */ {"f:$554328", "f:$800000", "f:$004000", "f:$800040", "f:$205999"},
        /*  6 IRC Channel           */ {"f:$2A76CA", "f:$2D408F", "f:$800080", "f:$830101", "f:$800080"},
        /*  7 Hyperlink Type(1)     */ {"f:$81804F", "f:$743F78", "f:$0A246A", "f:$C65EB9", "f:$A22F19"},
        /*  8 Hyperlink Type(2)     */ {"f:$81804F", "f:$743F78", "f:$0A246A", "f:$C65EB9", "f:$A22F19"},
        /*  9 Hyperlink Type(3)     */ {"f:$81804F", "f:$743F78", "f:$0A246A", "f:$C65EB9", "f:$A22F19"},
        /* 10 Hyperlink HoverColor  */ {"h:$7A4B5D", "h:$0A246A", "h:$A22F19", "h:$4B017D", "h:$0068AE"},
        /* 11 Extended o1           */ {"f:$6E4671", "f:$A4224D", "f:$4C7146", "f:$2A76CA", "f:$769867"},
        /* 12 Extended o2           */ {"f:$800000", "f:$234E1C", "f:$800000", "f:$012185", "f:$6F6C99"},
        /* 13 Selected Text         */
        {"f:$554328;b:$eee8db", "f:$8A0505;b:$FFD737", "f:$002F00;b:$DEEEDB", "b:$FFBBFF", "f:$454B70;b:$E5E6EF"},
};

// The NFO lexer ignores keyword lists, so all nine are empty in every scheme.
const char* const kEmptyKeywordLists[kKeywordListCount] = {"", "", "", "", "", "", "", "", ""};

// Builds one record from column index of the style grid. Value and Extensions start out empty
// through the zero initialisation; the default string is not copied into Value here, that takes a
// RestoreElement or a SetElementValue.
EDITLEXER MakeScheme(int index) {
    EDITLEXER scheme{};
    scheme.LexerId = SCLEX_NFO;
    scheme.Name = kSchemeNames[index];
    scheme.DefaultExtensions = "diz;nfo";
    scheme.KeywordLists = kEmptyKeywordLists;
    for (int e = 0; e < kSchemeElementCount; ++e) {
        LEXERSTYLE& element = scheme.Styles[e];
        element.StyleId = kElementList[e].StyleId;
        element.Name = kElementList[e].Name;
        element.Default = kDefaultStyles[e][index];
    }
    // The end element is what stops the walks over Styles that have no count, so it must stay
    // behind the last real element.
    LEXERSTYLE& end = scheme.Styles[kSchemeElementCount];
    end.StyleId = kStyleListEnd;
    end.Name = "";
    end.Default = "";
    scheme.Active = false;
    return scheme;
}

EDITLEXER g_SchemeTable[kSchemeCount] = {
        MakeScheme(0), MakeScheme(1), MakeScheme(2), MakeScheme(3), MakeScheme(4),
};

}  // namespace

int g_CurrentSchemeIndex = 0;
int g_RememberedSchemeIndex = 0;
EDITLEXER* g_MainWindowScheme = &g_SchemeTable[0];
EDITLEXER* g_PageScheme = &g_SchemeTable[0];
// Must stay below g_SchemeTable: variables of one file are initialised in order, and a walk over a
// table still all zero would find no end element to stop at.
int g_HoverElementIndex = ElementIndexByStyleId(kHoverStyleId);

EDITLEXER* SchemeByIndex(int index) {
    if (index < 0 || index >= kSchemeCount) return nullptr;
    return &g_SchemeTable[index];
}

// Compares addresses, not contents, so a copy of a record is not recognised. The result 0 may mean
// the first scheme or an unknown record.
int SchemeIndexOf(const EDITLEXER* scheme) {
    for (int i = 0; i < kSchemeCount; ++i)
        if (scheme == &g_SchemeTable[i]) return i;
    return 0;
}

int ElementIndexByStyleId(int32_t styleId) {
    const LEXERSTYLE* styles = g_SchemeTable[0].Styles;
    int i = 0;
    while (styles[i].StyleId != kStyleListEnd && styles[i].StyleId != styleId) ++i;
    // An unknown id stops at the end element, index 14, and is taken back to 13, so the result can
    // always be used as an index. Id 13, in contrast, is found at index 1.
    if (styles[i].StyleId == kStyleListEnd && i > 0) --i;
    return i;
}

void ComputeHoverElementIndex() { g_HoverElementIndex = ElementIndexByStyleId(kHoverStyleId); }

void SetElementValue(LEXERSTYLE& element, const char* text) {
    // strncpy writes no terminating zero when the text fills the space, hence the next line: of a
    // text of 200 characters the first 127 are kept. A null text empties the value.
    std::strncpy(element.Value, text ? text : "", kStyleValueSize - 1);
    element.Value[kStyleValueSize - 1] = '\0';
}

void RestoreElement(EDITLEXER& scheme, int index) {
    // Index 14 is refused as well: it is the end element, which has no style to restore.
    if (index < 0 || index >= kSchemeElementCount) return;
    SetElementValue(scheme.Styles[index], scheme.Styles[index].Default);
}

void RestoreAllElements(EDITLEXER& scheme) {
    for (int i = 0; scheme.Styles[i].StyleId != kStyleListEnd; ++i) RestoreElement(scheme, i);
}
