#include "schemes/SchemeApply.h"

#include "common/GenHelper.h"
#include "component/ViewerProtocol.h"
#include "schemes/StyleString.h"

#include <optional>

namespace {

constexpr uintptr_t kDefaultStyle = static_cast<uintptr_t>(kDefaultStyleId);
constexpr int kDefaultCharset = 1;
constexpr int kStyleBits = 5;
// Selection background for schemes whose selected-text value has no "b:" part.
constexpr TColour kFixedSelectionBack = MakeColour(192, 192, 192);

// Keys of the viewer; a command of 0 leaves the key unassigned in that mode.
struct TKeyAssignment {
    unsigned Key;
    unsigned Modifiers;
    unsigned DirectScrollingOn;
    unsigned DirectScrollingOff;
};

const TKeyAssignment kKeyMap[] = {
        {VMKEY_UP, VMMOD_NORM, VM_LINESCROLLUP, VM_LINEUP},
        {VMKEY_DOWN, VMMOD_NORM, VM_LINESCROLLDOWN, VM_LINEDOWN},
        {VMKEY_PRIOR, VMMOD_NORM, VM_PAGEUP, VM_STUTTEREDPAGEUP},
        {VMKEY_NEXT, VMMOD_NORM, VM_PAGEDOWN, VM_STUTTEREDPAGEDOWN},
        {VMKEY_LEFT, VMMOD_NORM, 0, VM_CHARLEFT},
        {VMKEY_RIGHT, VMMOD_NORM, 0, VM_CHARRIGHT},
        {VMKEY_HOME, VMMOD_NORM, VM_DOCUMENTSTART, VM_DOCUMENTSTART},
        {VMKEY_END, VMMOD_NORM, VM_DOCUMENTEND, VM_DOCUMENTEND},
        {VMKEY_LEFT, VMMOD_SHIFT, VM_CHARLEFTEXTEND, VM_CHARLEFTEXTEND},
        {VMKEY_RIGHT, VMMOD_SHIFT, VM_CHARRIGHTEXTEND, VM_CHARRIGHTEXTEND},
        {VMKEY_UP, VMMOD_SHIFT, VM_LINEUPEXTEND, VM_LINEUPEXTEND},
        {VMKEY_DOWN, VMMOD_SHIFT, VM_LINEDOWNEXTEND, VM_LINEDOWNEXTEND},
        {VMKEY_PRIOR, VMMOD_SHIFT, VM_PAGEUPEXTEND, VM_PAGEUPEXTEND},
        {VMKEY_NEXT, VMMOD_SHIFT, VM_PAGEDOWNEXTEND, VM_PAGEDOWNEXTEND},
        {VMKEY_HOME, VMMOD_SHIFT, VM_HOMEEXTEND, VM_HOMEEXTEND},
        {VMKEY_END, VMMOD_SHIFT, VM_LINEENDEXTEND, VM_LINEENDEXTEND},
};

intptr_t ColourParam(TColour colour) { return static_cast<intptr_t>(colour); }

// Clears every assignment first, because a zero command is skipped rather than sent. Without the
// clearing, plain Left and Right would keep their caret commands after a switch to direct
// scrolling.
void ResetKeyMap(TEditorSink& window, bool directScrolling) {
    window.Send(VM_CLEARALLCMDKEYS, 0, 0);
    for (const TKeyAssignment& k : kKeyMap) {
        const unsigned command = directScrolling ? k.DirectScrollingOn : k.DirectScrollingOff;
        // The key sits in the low 16 bits and the modifiers above them, so modifier value 1 adds
        // 65536 to the key.
        if (command != 0) window.Send(VM_ASSIGNCMDKEY, k.Key + (k.Modifiers << 16), command);
    }
}

// The random draw replaces the given scheme; a drawn face serves this application only,
// so g_CurrentFaceIndex stays as it is.
EDITLEXER* DrawAtRandom(EDITLEXER* scheme, const TSchemeSettings& settings, TSchemePlatform& platform) {
    platform.SeedRandomFromClock();
    // 0 draws both scheme and face, 1 the scheme only, 2 the face only. Values outside are
    // limited, so 7 acts as 2.
    const int what = LimitRange(settings.RandomizeOn, 0, 2);
    if (what == 0 || what == 1) scheme = SchemeByIndex(LimitRange(platform.Random(kSchemeCount), 0, kSchemeCount - 1));
    // With RememberLastFontFace on, the drawn face also becomes the remembered one, although
    // g_CurrentFaceIndex does not move.
    if (what == 0 || what == 2) SelectFace(platform.Random(kFontFaceCount), settings.RememberLastFontFace);
    return scheme;
}

void SendLexerAndReset(TEditorSink& window, const EDITLEXER& scheme, bool withoutStyles) {
    // A document none of which is styled yet (one just loaded) holds no style but 0, and
    // clearing a long one would take a pass over all of it.
    if (window.Send(VM_GETENDSTYLED, 0, 0) != 0) window.Send(VM_CLEARDOCUMENTSTYLE, 0, 0);
    // A document without styles keeps none of the lexer's work: the plain lexer spares
    // the pass over all of it while the program waits.
    window.Send(VM_SETLEXER, static_cast<uintptr_t>(withoutStyles ? SCLEX_PLAIN : scheme.LexerId), 0);
    window.Send(VM_SETSTYLEBITS, kStyleBits, 0);
    for (int list = 0; list < kKeywordListCount; ++list)
        window.SendText(VM_SETKEYWORDS, list, scheme.KeywordLists ? scheme.KeywordLists[list] : "");
    window.Send(VM_STYLERESETDEFAULT, 0, 0);
    window.Send(VM_STYLESETCHARACTERSET, kDefaultStyle, kDefaultCharset);
}

void SendStyleFont(TEditorSink& window, int style, const TStyleFont& font) {
    window.SendText(VM_STYLESETFONT, static_cast<uintptr_t>(style), font.Face);
    window.Send(VM_STYLESETSIZE, static_cast<uintptr_t>(style), font.Size);
}

void SendLineModeAndDefaultFont(TEditorSink& window, TFontColumn column) {
    const TLineModeMessage mode = LineModeFor(column);
    window.Send(mode.Message, mode.Value, 0);
    SendStyleFont(window, kDefaultStyleId, FontForStyle(column, kDefaultStyleId));
}

// Starts at row 1 because SendLineModeAndDefaultFont has already sent row 0. Going through
// FontForStyle rather than reading the row directly resolves null faces, so SendStyleFont is not
// handed one from the table.
void SendOtherFonts(TEditorSink& window, TFontColumn column) {
    for (size_t row = 1; row < kFontTableRowCount; ++row)
        for (int i = 0; i < kFontTable[row].StyleCount; ++i) {
            const int style = kFontTable[row].Styles[i];
            SendStyleFont(window, style, FontForStyle(column, style));
        }
}

// The two colours differ when missing: without "f:" the selection foreground is switched off,
// while the background is always set, falling back to the fixed grey.
void ApplySelection(TEditorSink& window, const LEXERSTYLE& selected) {
    if (std::optional<TColour> fore = ReadStyleColour(selected.Value, "f:"))
        window.Send(VM_SETSELFORE, 1, ColourParam(*fore));
    else
        window.Send(VM_SETSELFORE, 0, 0);  // selected text keeps its own colours
    const TColour back = ReadStyleColour(selected.Value, "b:").value_or(kFixedSelectionBack);
    window.Send(VM_SETSELBACK, 1, ColourParam(back));
}

// Runs after VM_STYLECLEARALL, so an element without an "f:" or "b:" part keeps the default
// style's colour. Bold, italic, underline and end-of-line fill are switched off whatever the
// element's value says; the character set changes only if the value names one.
void ApplyElement(TEditorSink& window, const LEXERSTYLE& element, bool isHoverElement) {
    const uintptr_t style = static_cast<uintptr_t>(element.StyleId);
    if (std::optional<TColour> fore = ReadStyleColour(element.Value, "f:"))
        window.Send(VM_STYLESETFORE, style, ColourParam(*fore));
    if (std::optional<TColour> back = ReadStyleColour(element.Value, "b:"))
        window.Send(VM_STYLESETBACK, style, ColourParam(*back));
    if (isHoverElement) {
        // Without an "h:" part links keep their own colour under the mouse.
        if (std::optional<TColour> hover = ReadStyleColour(element.Value, "h:"))
            window.Send(VM_SETHOTSPOTACTIVEFORE, 1, ColourParam(*hover));
        else
            window.Send(VM_SETHOTSPOTACTIVEFORE, 0, 0);
    }
    window.Send(VM_STYLESETBOLD, style, 0);
    window.Send(VM_STYLESETITALIC, style, 0);
    window.Send(VM_STYLESETUNDERLINE, style, 0);
    window.Send(VM_STYLESETEOLFILLED, style, 0);
    if (std::optional<int32_t> charset = ReadStyleCharset(element.Value))
        window.Send(VM_STYLESETCHARACTERSET, style, *charset);
}

// The document is styled again in the new scheme: at once when it is small, which every
// release file is; a larger one from its start as far as it is shown, and the rest while
// the program waits for input (the window styles what it shows before it draws it), so
// that its opening and a change of scheme do not wait for the whole text.
void RestyleDocument(TEditorSink& window) {
    // A document of exactly kStyledAtOnceBytes still counts as small. The range 0 to -1 means the
    // whole text.
    if (window.Send(VM_GETLENGTH, 0, 0) <= kStyledAtOnceBytes)
        window.Send(VM_COLOURISE, 0, -1);
    else
        window.Send(VM_STARTSTYLING, 0, 0);
}

}  // namespace

// Limits both saved numbers to their tables, so a damaged setting still gives a usable scheme and
// face. g_FaceInUse is not set here; ApplyScheme does that through SelectFace.
void InitSchemeState(const TSchemeSettings& settings) {
    g_CurrentSchemeIndex = LimitRange(settings.LastActiveScheme, 0, kSchemeCount - 1);
    g_RememberedSchemeIndex = g_CurrentSchemeIndex;
    g_CurrentFaceIndex = LimitRange(settings.LastActiveFontFace, 0, kFontFaceCount - 1);
    // An index can serve as the identifier only because each row of kFontFaceTable has an Id equal
    // to its position. Reordering the faces would break this.
    g_RememberedFaceId = g_CurrentFaceIndex;
    ComputeHoverElementIndex();
}

// Sends all three styles each time, so a hotspot enabled earlier is also switched off. With
// detection on, URLExecOn 2 gives style 2 a hotspot and takes it from 1 and 17; 0 or a value
// outside 0 to 3 enables all three.
void ApplyHotspotRule(TEditorSink& window, const TSchemeSettings& settings) {
    const bool detect = settings.EnableURLDetection;
    const int kinds = settings.URLExecOn < 0 || settings.URLExecOn > 3 ? 0 : settings.URLExecOn;
    window.Send(VM_STYLESETHOTSPOT, 1, detect && (kinds == 0 || kinds == 1));
    window.Send(VM_STYLESETHOTSPOT, 2, detect && (kinds == 0 || kinds == 2));
    window.Send(VM_STYLESETHOTSPOT, 17, detect && (kinds == 0 || kinds == 3));
    window.Send(VM_SETHOTSPOTNEEDCTRL, detect && !settings.URLExecNoKey, 0);
}

void ApplyScheme(TEditorSink& window, EDITLEXER* scheme, bool preview, bool randomAllowed, bool keepMainScheme,
                 const TSchemeSettings& settings, TSchemePlatform& platform) {
    SelectFace(g_CurrentFaceIndex, settings.RememberLastFontFace);
    ResetKeyMap(window, settings.DirectScrolling);
    for (int i = 0; i < kSchemeCount; ++i) SchemeByIndex(i)->Active = false;
    if (randomAllowed && settings.EnableRandomize) scheme = DrawAtRandom(scheme, settings, platform);
    if (!scheme) scheme = SchemeByIndex(LimitRange(g_CurrentSchemeIndex, 0, kSchemeCount - 1));

    // A document without styles (one that fits the memory only without them) draws all
    // its text in style 0.
    const bool withoutStyles = (window.Send(VM_GETDOCUMENTOPTIONS, 0, 0) & viewer_protocol::kDocumentStylesNone) != 0;
    SendLexerAndReset(window, *scheme, withoutStyles);

    const LEXERSTYLE& defaultChar = scheme->Styles[kElementDefaultChar];
    const TColour text = ReadStyleColour(defaultChar.Value, "f:").value_or(platform.WindowTextColour());
    const TColour paper = ReadStyleColour(defaultChar.Value, "b:").value_or(platform.WindowColour());
    window.Send(VM_STYLESETFORE, kDefaultStyle, ColourParam(text));
    window.Send(VM_STYLESETBACK, kDefaultStyle, ColourParam(paper));

    const TFontColumn column = FontColumnFor(preview, *g_FaceInUse);
    SendLineModeAndDefaultFont(window, column);
    window.Send(VM_STYLECLEARALL, 0, 0);

    ApplySelection(window, scheme->Styles[kElementSelectedText]);
    window.Send(VM_SETWHITESPACEFORE, 0, 0);
    window.Send(VM_SETWHITESPACEBACK, 0, 0);
    window.Send(VM_SETCARETLINEVISIBLE, 0, 0);
    window.Send(VM_SETCARETFORE, ColourParam(text), 0);
    // Without a caret to move, direct scrolling shows none.
    window.Send(VM_SETCARETWIDTH, settings.DirectScrolling ? 0 : 1, 0);

    if (scheme->LexerId != SCLEX_PLAIN)
        for (int i = 1; scheme->Styles[i].StyleId != kStyleListEnd; ++i)
            ApplyElement(window, scheme->Styles[i], i == g_HoverElementIndex);

    SendOtherFonts(window, column);
    // Style 0 then takes the font of the solid blocks: the art stays whole, in the text's
    // colour.
    if (withoutStyles) SendStyleFont(window, 0, FontForStyle(column, scheme->Styles[kElementSolidBlock].StyleId));
    ApplyHotspotRule(window, settings);
    RestyleDocument(window);

    scheme->Active = true;
    g_CurrentSchemeIndex = SchemeIndexOf(scheme);
    if (settings.RememberLastScheme) g_RememberedSchemeIndex = g_CurrentSchemeIndex;
    if (!preview && !keepMainScheme) g_MainWindowScheme = scheme;
}

// The last index wraps to 0, and a negative one also gives 0.
int NextSchemeIndex(int index) { return index + 1 < kSchemeCount && index >= 0 ? index + 1 : 0; }

// Random drawing is allowed here, so with EnableRandomize on the drawn scheme can replace the next
// one in order.
void ApplyNextScheme(TEditorSink& viewer, const TSchemeSettings& settings, TSchemePlatform& platform) {
    g_CurrentSchemeIndex = NextSchemeIndex(g_CurrentSchemeIndex);
    ApplyScheme(viewer, SchemeByIndex(g_CurrentSchemeIndex), false, true, false, settings, platform);
}

void ApplyNextFace(TEditorSink& viewer, const TSchemeSettings& settings, TSchemePlatform& platform) {
    // Moves the index before the call, since ApplyScheme selects its face from it. A null
    // g_MainWindowScheme falls back there to the current scheme.
    g_CurrentFaceIndex = NextFaceIndex(g_CurrentFaceIndex);
    ApplyScheme(viewer, g_MainWindowScheme, false, true, false, settings, platform);
}
