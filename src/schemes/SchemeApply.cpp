#include "schemes/SchemeApply.h"

#include "schemes/SchemeMessages.h"
#include "schemes/StyleString.h"

#include <optional>

namespace {

constexpr uintptr_t kDefaultStyle = static_cast<uintptr_t>(kDefaultStyleId);
constexpr int kDefaultCharset = 1;
constexpr int kStyleBits = 5;
constexpr TColour kFixedSelectionBack = MakeColour(192, 192, 192);

// Keys of the viewer; a command of 0 leaves the key unassigned in that mode.
struct TKeyAssignment {
    unsigned Key;
    unsigned Modifiers;
    unsigned DirectScrollingOn;
    unsigned DirectScrollingOff;
};

const TKeyAssignment kKeyMap[] = {
    {SCK_UP,    SCMOD_NORM,  SCI_LINESCROLLUP,    SCI_LINEUP},
    {SCK_DOWN,  SCMOD_NORM,  SCI_LINESCROLLDOWN,  SCI_LINEDOWN},
    {SCK_PRIOR, SCMOD_NORM,  SCI_PAGEUP,          SCI_STUTTEREDPAGEUP},
    {SCK_NEXT,  SCMOD_NORM,  SCI_PAGEDOWN,        SCI_STUTTEREDPAGEDOWN},
    {SCK_LEFT,  SCMOD_NORM,  0,                   SCI_CHARLEFT},
    {SCK_RIGHT, SCMOD_NORM,  0,                   SCI_CHARRIGHT},
    {SCK_HOME,  SCMOD_NORM,  SCI_DOCUMENTSTART,   SCI_DOCUMENTSTART},
    {SCK_END,   SCMOD_NORM,  SCI_DOCUMENTEND,     SCI_DOCUMENTEND},
    {SCK_LEFT,  SCMOD_SHIFT, SCI_CHARLEFTEXTEND,  SCI_CHARLEFTEXTEND},
    {SCK_RIGHT, SCMOD_SHIFT, SCI_CHARRIGHTEXTEND, SCI_CHARRIGHTEXTEND},
    {SCK_UP,    SCMOD_SHIFT, SCI_LINEUPEXTEND,    SCI_LINEUPEXTEND},
    {SCK_DOWN,  SCMOD_SHIFT, SCI_LINEDOWNEXTEND,  SCI_LINEDOWNEXTEND},
    {SCK_PRIOR, SCMOD_SHIFT, SCI_PAGEUPEXTEND,    SCI_PAGEUPEXTEND},
    {SCK_NEXT,  SCMOD_SHIFT, SCI_PAGEDOWNEXTEND,  SCI_PAGEDOWNEXTEND},
    {SCK_HOME,  SCMOD_SHIFT, SCI_HOMEEXTEND,      SCI_HOMEEXTEND},
    {SCK_END,   SCMOD_SHIFT, SCI_LINEENDEXTEND,   SCI_LINEENDEXTEND},
};

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

intptr_t ColourParam(TColour colour) { return static_cast<intptr_t>(colour); }

void ResetKeyMap(TEditorSink& window, bool directScrolling) {
    window.Send(SCI_CLEARALLCMDKEYS, 0, 0);
    for (const TKeyAssignment& k : kKeyMap) {
        const unsigned command = directScrolling ? k.DirectScrollingOn : k.DirectScrollingOff;
        if (command != 0) window.Send(SCI_ASSIGNCMDKEY, k.Key + (k.Modifiers << 16), command);
    }
}

// The random draw replaces the given scheme; a drawn face serves this application only,
// so g_CurrentFaceIndex stays as it is.
EDITLEXER* DrawAtRandom(EDITLEXER* scheme, const TSchemeSettings& settings, TSchemePlatform& platform) {
    platform.SeedRandomFromClock();
    const int what = Clamp(settings.RandomizeOn, 0, 2);
    if (what == 0 || what == 1) scheme = SchemeByIndex(Clamp(platform.Random(kSchemeCount), 0, kSchemeCount - 1));
    if (what == 0 || what == 2) SelectFace(platform.Random(kFontFaceCount), settings.RememberLastFontFace);
    return scheme;
}

void SendLexerAndReset(TEditorSink& window, const EDITLEXER& scheme) {
    window.Send(SCI_CLEARDOCUMENTSTYLE, 0, 0);
    window.Send(SCI_SETLEXER, static_cast<uintptr_t>(scheme.LexerId), 0);
    window.Send(SCI_SETSTYLEBITS, kStyleBits, 0);
    for (int list = 0; list < kKeywordListCount; ++list)
        window.SendText(SCI_SETKEYWORDS, list, scheme.KeywordLists ? scheme.KeywordLists[list] : "");
    window.Send(SCI_STYLERESETDEFAULT, 0, 0);
    window.Send(SCI_STYLESETCHARACTERSET, kDefaultStyle, kDefaultCharset);
}

void SendStyleFont(TEditorSink& window, int style, const TStyleFont& font) {
    window.SendText(SCI_STYLESETFONT, static_cast<uintptr_t>(style), font.Face);
    window.Send(SCI_STYLESETSIZE, static_cast<uintptr_t>(style), font.Size);
}

void SendLineModeAndDefaultFont(TEditorSink& window, TFontColumn column) {
    const TLineModeMessage mode = LineModeFor(column);
    window.Send(mode.Message, mode.Value, 0);
    SendStyleFont(window, kDefaultStyleId, FontForStyle(column, kDefaultStyleId));
}

void SendOtherFonts(TEditorSink& window, TFontColumn column) {
    for (size_t row = 1; row < kFontTableRowCount; ++row)
        for (int i = 0; i < kFontTable[row].StyleCount; ++i) {
            const int style = kFontTable[row].Styles[i];
            SendStyleFont(window, style, FontForStyle(column, style));
        }
}

void ApplySelection(TEditorSink& window, const LEXERSTYLE& selected) {
    if (std::optional<TColour> fore = ReadStyleColour(selected.Value, "f:"))
        window.Send(SCI_SETSELFORE, 1, ColourParam(*fore));
    else
        window.Send(SCI_SETSELFORE, 0, 0);  // selected text keeps its own colours
    const TColour back = ReadStyleColour(selected.Value, "b:").value_or(kFixedSelectionBack);
    window.Send(SCI_SETSELBACK, 1, ColourParam(back));
}

void ApplyElement(TEditorSink& window, const LEXERSTYLE& element, bool isHoverElement) {
    const uintptr_t style = static_cast<uintptr_t>(element.StyleId);
    if (std::optional<TColour> fore = ReadStyleColour(element.Value, "f:"))
        window.Send(SCI_STYLESETFORE, style, ColourParam(*fore));
    if (std::optional<TColour> back = ReadStyleColour(element.Value, "b:"))
        window.Send(SCI_STYLESETBACK, style, ColourParam(*back));
    if (isHoverElement) {
        // Without an "h:" part links keep their own colour under the mouse.
        if (std::optional<TColour> hover = ReadStyleColour(element.Value, "h:"))
            window.Send(SCI_SETHOTSPOTACTIVEFORE, 1, ColourParam(*hover));
        else
            window.Send(SCI_SETHOTSPOTACTIVEFORE, 0, 0);
    }
    window.Send(SCI_STYLESETBOLD, style, 0);
    window.Send(SCI_STYLESETITALIC, style, 0);
    window.Send(SCI_STYLESETUNDERLINE, style, 0);
    window.Send(SCI_STYLESETEOLFILLED, style, 0);
    if (std::optional<int32_t> charset = ReadStyleCharset(element.Value))
        window.Send(SCI_STYLESETCHARACTERSET, style, *charset);
}

}  // namespace

void InitSchemeState(const TSchemeSettings& settings) {
    g_CurrentSchemeIndex = Clamp(settings.LastActiveScheme, 0, kSchemeCount - 1);
    g_RememberedSchemeIndex = g_CurrentSchemeIndex;
    g_CurrentFaceIndex = Clamp(settings.LastActiveFontFace, 0, kFontFaceCount - 1);
    g_RememberedFaceId = g_CurrentFaceIndex;
    ComputeHoverElementIndex();
}

void ApplyHotspotRule(TEditorSink& window, const TSchemeSettings& settings) {
    const bool detect = settings.EnableURLDetection;
    const int kinds = settings.URLExecOn < 0 || settings.URLExecOn > 3 ? 0 : settings.URLExecOn;
    window.Send(SCI_STYLESETHOTSPOT, 1, detect && (kinds == 0 || kinds == 1));
    window.Send(SCI_STYLESETHOTSPOT, 2, detect && (kinds == 0 || kinds == 2));
    window.Send(SCI_STYLESETHOTSPOT, 17, detect && (kinds == 0 || kinds == 3));
    window.Send(SCI_SETHOTSPOTNEEDCTRL, detect && !settings.URLExecNoKey, 0);
}

void ApplyScheme(TEditorSink& window, EDITLEXER* scheme, bool preview, bool randomAllowed,
                 bool keepMainScheme, const TSchemeSettings& settings, TSchemePlatform& platform) {
    SelectFace(g_CurrentFaceIndex, settings.RememberLastFontFace);
    ResetKeyMap(window, settings.DirectScrolling);
    for (int i = 0; i < kSchemeCount; ++i) SchemeByIndex(i)->Active = false;
    if (randomAllowed && settings.EnableRandomize) scheme = DrawAtRandom(scheme, settings, platform);
    if (!scheme) scheme = SchemeByIndex(Clamp(g_CurrentSchemeIndex, 0, kSchemeCount - 1));

    SendLexerAndReset(window, *scheme);

    const LEXERSTYLE& defaultChar = scheme->Styles[kElementDefaultChar];
    const TColour text = ReadStyleColour(defaultChar.Value, "f:").value_or(platform.WindowTextColour());
    const TColour paper = ReadStyleColour(defaultChar.Value, "b:").value_or(platform.WindowColour());
    window.Send(SCI_STYLESETFORE, kDefaultStyle, ColourParam(text));
    window.Send(SCI_STYLESETBACK, kDefaultStyle, ColourParam(paper));

    const TFontColumn column = FontColumnFor(preview, *g_FaceInUse);
    SendLineModeAndDefaultFont(window, column);
    window.Send(SCI_STYLECLEARALL, 0, 0);

    ApplySelection(window, scheme->Styles[kElementSelectedText]);
    window.Send(SCI_SETWHITESPACEFORE, 0, 0);
    window.Send(SCI_SETWHITESPACEBACK, 0, 0);
    window.Send(SCI_SETCARETLINEVISIBLE, 0, 0);
    window.Send(SCI_SETCARETFORE, ColourParam(text), 0);
    // Without a caret to move, direct scrolling shows none.
    window.Send(SCI_SETCARETWIDTH, settings.DirectScrolling ? 0 : 1, 0);

    if (scheme->LexerId != SCLEX_PLAIN)
        for (int i = 1; scheme->Styles[i].StyleId != kStyleListEnd; ++i)
            ApplyElement(window, scheme->Styles[i], i == g_HoverElementIndex);

    SendOtherFonts(window, column);
    ApplyHotspotRule(window, settings);
    window.Send(SCI_COLOURISE, 0, -1);

    scheme->Active = true;
    g_CurrentSchemeIndex = SchemeIndexOf(scheme);
    if (settings.RememberLastScheme) g_RememberedSchemeIndex = g_CurrentSchemeIndex;
    if (!preview && !keepMainScheme) g_MainWindowScheme = scheme;
}

int NextSchemeIndex(int index) {
    return index + 1 < kSchemeCount && index >= 0 ? index + 1 : 0;
}

void ApplyNextScheme(TEditorSink& viewer, const TSchemeSettings& settings, TSchemePlatform& platform) {
    g_CurrentSchemeIndex = NextSchemeIndex(g_CurrentSchemeIndex);
    ApplyScheme(viewer, SchemeByIndex(g_CurrentSchemeIndex), false, true, false, settings, platform);
}

void ApplyNextFace(TEditorSink& viewer, const TSchemeSettings& settings, TSchemePlatform& platform) {
    g_CurrentFaceIndex = NextFaceIndex(g_CurrentFaceIndex);
    ApplyScheme(viewer, g_MainWindowScheme, false, true, false, settings, platform);
}
