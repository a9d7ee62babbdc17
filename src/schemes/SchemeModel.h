// The five built-in colour schemes: records, element list, default style strings
// and the process-wide scheme state. Platform-free.
#pragma once

#include <cstdint>

#include "component/ViewerProtocol.h"

constexpr int32_t SCLEX_NFO = 79;   // the NFO lexer
constexpr int32_t SCLEX_PLAIN = 1;  // the component's plain lexer: element colours are skipped

constexpr int kSchemeCount = 5;
constexpr int kSchemeElementCount = 14;  // elements before the end element
constexpr int kKeywordListCount = 9;
constexpr int kStyleValueSize = 128;  // at most 127 characters and the terminating zero
constexpr int32_t kStyleListEnd = -1;
// The "Hyperlink HoverColor" element: its identifier is the message that applies it.
constexpr int32_t kHoverStyleId = VM_SETHOTSPOTACTIVEFORE;
constexpr int32_t kDefaultStyleId = 32;
constexpr int32_t kSelectionStyleId = 16;

struct LEXERSTYLE {
    int32_t StyleId;
    const char* Name;
    const char* Default;
    char Value[kStyleValueSize];
};

struct EDITLEXER {
    int32_t LexerId;
    const char* Name;
    const char* DefaultExtensions;
    char Extensions[128];
    const char* const* KeywordLists;             // kKeywordListCount texts
    LEXERSTYLE Styles[kSchemeElementCount + 1];  // ended by StyleId == kStyleListEnd
    bool Active;
};

// Element indexes that the program addresses by position.
constexpr int kElementDefaultChar = 0;
constexpr int kElementSolidBlock = 5;
constexpr int kElementSelectedText = 13;

// Scheme by index 0-4; nullptr outside that range.
EDITLEXER* SchemeByIndex(int index);
// Position of a record in the scheme table; 0 for a record that is not in it.
int SchemeIndexOf(const EDITLEXER* scheme);

// Walks the elements of "Scheme o1": the index of the element with this id, or of the
// last element before the end element when none has it.
int ElementIndexByStyleId(int32_t styleId);
// Sets g_HoverElementIndex from the element list (done once at start-up).
void ComputeHoverElementIndex();

// Copies text into an element's Value, cut to 127 characters.
void SetElementValue(LEXERSTYLE& element, const char* text);
// Value := Default; an index outside 0-13 is ignored.
void RestoreElement(EDITLEXER& scheme, int index);
void RestoreAllElements(EDITLEXER& scheme);

// Process-wide scheme state.
extern int g_CurrentSchemeIndex;       // scheme applied last; the next-scheme action starts here
extern int g_RememberedSchemeIndex;    // saved as "LastActiveScheme"
extern EDITLEXER* g_MainWindowScheme;  // what re-applications of the main window use
extern EDITLEXER* g_PageScheme;        // the scheme being edited on the scheme page
extern int g_HoverElementIndex;        // 10 for the built-in element list
