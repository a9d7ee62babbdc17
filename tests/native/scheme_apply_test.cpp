#include "schemes/SchemeApply.h"

#include <gtest/gtest.h>

#include "component/ViewerProtocol.h"

#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One logged message. IsText decides which payload counts: Text for string messages, L for numeric
// ones.
struct TMsg {
    unsigned Msg;
    uintptr_t W;
    intptr_t L;
    bool IsText = false;
    std::string Text;

    // A text message never equals a numeric one, even with the same Msg and W, because IsText must
    // match first. The payload that is not in use is left out of the comparison.
    bool operator==(const TMsg& o) const {
        return Msg == o.Msg && W == o.W && IsText == o.IsText && (IsText ? Text == o.Text : L == o.L);
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TMsg. A
// failed comparison then lists readable messages instead of raw bytes.
void PrintTo(const TMsg& m, std::ostream* os) {
    *os << "{" << m.Msg << ", " << m.W << ", ";
    if (m.IsText)
        *os << '"' << m.Text << '"';
    else
        *os << m.L;
    *os << "}";
}

TMsg M(unsigned msg, uintptr_t w, intptr_t l) { return {msg, w, l, false, {}}; }
TMsg T(unsigned msg, uintptr_t w, const char* text) { return {msg, w, 0, true, text}; }

class TRecordingSink : public TEditorSink {
public:
    std::vector<TMsg> Log;
    intptr_t DocumentLength = 0;  // what the window answers for its length...
    intptr_t EndStyled = 1;       // ...and for the end of its styled text
    intptr_t DocumentOptions = 0;  // ...and for its document's options
    intptr_t Send(unsigned msg, uintptr_t w, intptr_t l) override {
        Log.push_back(M(msg, w, l));
        return msg == VM_GETLENGTH            ? DocumentLength
               : msg == VM_GETENDSTYLED       ? EndStyled
               : msg == VM_GETDOCUMENTOPTIONS ? DocumentOptions
                                              : 0;
    }
    intptr_t SendText(unsigned msg, uintptr_t w, const char* text) override {
        Log.push_back({msg, w, 0, true, text ? text : "(null)"});
        return 0;
    }
    std::vector<TMsg> Only(unsigned msg) const {
        std::vector<TMsg> out;
        for (const TMsg& m : Log)
            if (m.Msg == msg) out.push_back(m);
        return out;
    }
    int Count(unsigned msg) const { return static_cast<int>(Only(msg).size()); }
};

// Every colour byte differs between the two constants, so a swapped channel or a mix-up of text
// and background shows up in a comparison.
constexpr TColour kWindowText = 0x00030201;
constexpr TColour kWindow = 0x00060504;

// Scripted replacement for system colours, clock and random numbers. It records what was asked, so
// tests can check both the results and the order of the draws.
class TFakePlatform : public TSchemePlatform {
public:
    std::deque<int> Draws;    // the numbers Random hands out, in order
    std::vector<int> Ranges;  // the ranges it was asked for
    int Seeds = 0;
    TColour WindowTextColour() override { return kWindowText; }
    TColour WindowColour() override { return kWindow; }
    void SeedRandomFromClock() override { ++Seeds; }
    int Random(int range) override {
        Ranges.push_back(range);
        // An exhausted queue yields 0 instead of failing. A test that must notice unexpected draws
        // therefore checks Ranges or Seeds as well.
        int n = Draws.empty() ? 0 : Draws.front();
        if (!Draws.empty()) Draws.pop_front();
        return n;
    }
};

// Red sits in the lowest byte, whereas the scheme strings write red first: "$F7F3EE" becomes
// RGB(0xF7, 0xF3, 0xEE), which is 0xEEF3F7.
constexpr intptr_t RGB(unsigned r, unsigned g, unsigned b) { return static_cast<intptr_t>(r | (g << 8) | (b << 16)); }

class SchemeApply : public ::testing::Test {
protected:
    TRecordingSink sink;
    TFakePlatform platform;
    TSchemeSettings settings;

    // Element values are restored for all schemes because tests overwrite them in the shared
    // table, and a leftover value would change the messages of a later test.
    void SetUp() override {
        for (int i = 0; i < kSchemeCount; ++i) {
            RestoreAllElements(*SchemeByIndex(i));
            SchemeByIndex(i)->Active = false;
        }
        g_CurrentSchemeIndex = 0;
        g_RememberedSchemeIndex = 0;
        g_MainWindowScheme = SchemeByIndex(0);
        g_CurrentFaceIndex = 0;
        g_RememberedFaceId = 0;
        ComputeHoverElementIndex();
    }
    // Resetting afterwards as well keeps other suites in the same program from seeing changed
    // schemes or indexes.
    void TearDown() override { SetUp(); }

    // Empties the log first, so the checks that follow see exactly one application. Settings, sink
    // answers and platform counters carry over between calls within a test.
    void Apply(EDITLEXER* scheme, bool preview = false, bool random = false, bool keep = false) {
        sink.Log.clear();
        ApplyScheme(sink, scheme, preview, random, keep, settings, platform);
    }
    // The lParam last sent with (msg, w); -999 when never sent.
    intptr_t Last(unsigned msg, uintptr_t w) const {
        intptr_t value = -999;
        for (const TMsg& m : sink.Log)
            if (m.Msg == msg && m.W == w) value = m.L;
        return value;
    }
    // Scans the whole log, so a later font for the same style replaces an earlier one, such as the
    // one set on style 32 before the copy to all styles.
    std::string LastFont(int style) const {
        std::string face = "(none)";
        for (const TMsg& m : sink.Log)
            if (m.Msg == VM_STYLESETFONT && m.W == static_cast<uintptr_t>(style)) face = m.Text;
        return face;
    }
};

// The messages of "Scheme o1" in the "Terminal" face with the default settings, written
// out step by step from the numbers the component answers.
TEST_F(SchemeApply, SchemeO1TerminalFaceSendsTheFullSequence) {
    g_CurrentFaceIndex = 0;
    Apply(SchemeByIndex(0));

    std::vector<TMsg> expected = {
            // key map with direct scrolling on
            M(VM_CLEARALLCMDKEYS, 0, 0),
            M(VM_ASSIGNCMDKEY, 301, VM_LINESCROLLUP),
            M(VM_ASSIGNCMDKEY, 300, VM_LINESCROLLDOWN),
            M(VM_ASSIGNCMDKEY, 306, VM_PAGEUP),
            M(VM_ASSIGNCMDKEY, 307, VM_PAGEDOWN),
            M(VM_ASSIGNCMDKEY, 304, VM_DOCUMENTSTART),
            M(VM_ASSIGNCMDKEY, 305, VM_DOCUMENTEND),
            M(VM_ASSIGNCMDKEY, 302 + 65536, VM_CHARLEFTEXTEND),
            M(VM_ASSIGNCMDKEY, 303 + 65536, VM_CHARRIGHTEXTEND),
            M(VM_ASSIGNCMDKEY, 301 + 65536, VM_LINEUPEXTEND),
            M(VM_ASSIGNCMDKEY, 300 + 65536, VM_LINEDOWNEXTEND),
            M(VM_ASSIGNCMDKEY, 306 + 65536, VM_PAGEUPEXTEND),
            M(VM_ASSIGNCMDKEY, 307 + 65536, VM_PAGEDOWNEXTEND),
            M(VM_ASSIGNCMDKEY, 304 + 65536, VM_HOMEEXTEND),
            M(VM_ASSIGNCMDKEY, 305 + 65536, VM_LINEENDEXTEND),
            // lexer (the document has styles), style bits, nine keyword lists, default
            // style reset and its charset
            M(VM_GETDOCUMENTOPTIONS, 0, 0),
            M(VM_GETENDSTYLED, 0, 0),
            M(VM_CLEARDOCUMENTSTYLE, 0, 0),
            M(VM_SETLEXER, 79, 0),
            M(VM_SETSTYLEBITS, 5, 0),
            T(VM_SETKEYWORDS, 0, ""),
            T(VM_SETKEYWORDS, 1, ""),
            T(VM_SETKEYWORDS, 2, ""),
            T(VM_SETKEYWORDS, 3, ""),
            T(VM_SETKEYWORDS, 4, ""),
            T(VM_SETKEYWORDS, 5, ""),
            T(VM_SETKEYWORDS, 6, ""),
            T(VM_SETKEYWORDS, 7, ""),
            T(VM_SETKEYWORDS, 8, ""),
            M(VM_STYLERESETDEFAULT, 0, 0),
            M(VM_STYLESETCHARACTERSET, 32, 1),
            // "b:$F7F3EE": no foreground, so the system window-text colour
            M(VM_STYLESETFORE, 32, kWindowText),
            M(VM_STYLESETBACK, 32, RGB(0xF7, 0xF3, 0xEE)),
            // exact line mode and the default font, then copied to all styles
            M(VM_SETLINEMODEEXACT, 1, 0),
            T(VM_STYLESETFONT, 32, "Terminal"),
            M(VM_STYLESETSIZE, 32, 9),
            M(VM_STYLECLEARALL, 0, 0),
            // "f:$554328;b:$eee8db"
            M(VM_SETSELFORE, 1, RGB(0x55, 0x43, 0x28)),
            M(VM_SETSELBACK, 1, RGB(0xEE, 0xE8, 0xDB)),
            M(VM_SETWHITESPACEFORE, 0, 0),
            M(VM_SETWHITESPACEBACK, 0, 0),
            M(VM_SETCARETLINEVISIBLE, 0, 0),
            M(VM_SETCARETFORE, kWindowText, 0),
            M(VM_SETCARETWIDTH, 0, 0),
    };
    auto element = [&](uintptr_t style, intptr_t fore) {
        expected.push_back(M(VM_STYLESETFORE, style, fore));
        for (unsigned msg : {VM_STYLESETBOLD, VM_STYLESETITALIC, VM_STYLESETUNDERLINE, VM_STYLESETEOLFILLED})
            expected.push_back(M(msg, style, 0));
    };
    element(13, RGB(0x80, 0x00, 0x00));
    element(6, RGB(0xD6, 0xCE, 0x78));
    element(7, RGB(0xC9, 0xBF, 0x4B));
    element(8, RGB(0xB5, 0xAB, 0x37));
    element(11, RGB(0x55, 0x43, 0x28));
    element(5, RGB(0x2A, 0x76, 0xCA));
    element(1, RGB(0x81, 0x80, 0x4F));
    element(2, RGB(0x81, 0x80, 0x4F));
    element(17, RGB(0x81, 0x80, 0x4F));
    expected.push_back(M(VM_SETHOTSPOTACTIVEFORE, 1, RGB(0x7A, 0x4B, 0x5D)));  // hover: "h:" only
    for (unsigned msg : {VM_STYLESETBOLD, VM_STYLESETITALIC, VM_STYLESETUNDERLINE, VM_STYLESETEOLFILLED})
        expected.push_back(M(msg, kHoverStyleId, 0));
    element(4, RGB(0x6E, 0x46, 0x71));
    element(15, RGB(0x80, 0x00, 0x00));
    // "Selected Text" is sent like the others, as style 16
    expected.push_back(M(VM_STYLESETFORE, 16, RGB(0x55, 0x43, 0x28)));
    expected.push_back(M(VM_STYLESETBACK, 16, RGB(0xEE, 0xE8, 0xDB)));
    for (unsigned msg : {VM_STYLESETBOLD, VM_STYLESETITALIC, VM_STYLESETUNDERLINE, VM_STYLESETEOLFILLED})
        expected.push_back(M(msg, 16, 0));
    // the other fonts of the "Terminal" column
    for (uintptr_t style : {13, 6, 7, 8, 11, 5, 1, 2, 4, 15}) {
        expected.push_back(T(VM_STYLESETFONT, style, "Terminal"));
        expected.push_back(M(VM_STYLESETSIZE, style, 9));
    }
    expected.push_back(T(VM_STYLESETFONT, 12, "Lucida Console"));
    expected.push_back(M(VM_STYLESETSIZE, 12, 8));
    expected.push_back(T(VM_STYLESETFONT, 14, "Terminal"));
    expected.push_back(M(VM_STYLESETSIZE, 14, 9));
    // hotspots for all three link kinds, a plain click suffices
    expected.push_back(M(VM_STYLESETHOTSPOT, 1, 1));
    expected.push_back(M(VM_STYLESETHOTSPOT, 2, 1));
    expected.push_back(M(VM_STYLESETHOTSPOT, 17, 1));
    expected.push_back(M(VM_SETHOTSPOTNEEDCTRL, 0, 0));
    expected.push_back(M(VM_GETLENGTH, 0, 0));
    expected.push_back(M(VM_COLOURISE, 0, -1));

    EXPECT_EQ(expected, sink.Log);
    EXPECT_EQ(0, platform.Seeds);
}

TEST_F(SchemeApply, CourierFaceWithCaretKeysAndCtrlLinks) {
    g_CurrentFaceIndex = 1;
    settings.DirectScrolling = false;
    settings.URLExecOn = 2;
    settings.URLExecNoKey = false;
    Apply(SchemeByIndex(3));

    // Key map: caret movement, Left and Right assigned.
    const std::vector<TMsg> keys = sink.Only(VM_ASSIGNCMDKEY);
    // Direct scrolling off adds plain 302 and 303 to the 14 assignments of the other map, giving
    // 16. The assertion must stop the test here, because the lines below index the vector.
    ASSERT_EQ(16u, keys.size());
    EXPECT_EQ(M(VM_ASSIGNCMDKEY, 301, VM_LINEUP), keys[0]);
    EXPECT_EQ(M(VM_ASSIGNCMDKEY, 300, VM_LINEDOWN), keys[1]);
    EXPECT_EQ(M(VM_ASSIGNCMDKEY, 306, VM_STUTTEREDPAGEUP), keys[2]);
    EXPECT_EQ(M(VM_ASSIGNCMDKEY, 307, VM_STUTTEREDPAGEDOWN), keys[3]);
    EXPECT_EQ(M(VM_ASSIGNCMDKEY, 302, VM_CHARLEFT), keys[4]);
    EXPECT_EQ(M(VM_ASSIGNCMDKEY, 303, VM_CHARRIGHT), keys[5]);
    EXPECT_EQ(1, sink.Count(VM_CLEARALLCMDKEYS));
    // The caret is visible at width 1 when keys move it; with direct scrolling the width sent is
    // 0.
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETCARETWIDTH, 1, 0)}, sink.Only(VM_SETCARETWIDTH));

    // Compact lines; "Courier" 10 for text, links and tags, "Terminal" 9 for lines and blocks.
    EXPECT_EQ(1, sink.Count(VM_SETLINEMODECOMPACT));
    EXPECT_EQ(0, sink.Count(VM_SETLINEMODEEXACT));
    // Style 17 is left out because it receives no font message of its own, so LastFont would
    // return "(none)".
    for (int style : {32, 5, 1, 2, 4, 15}) {
        EXPECT_EQ("Courier", LastFont(style)) << style;
        EXPECT_EQ(10, Last(VM_STYLESETSIZE, style)) << style;
    }
    for (int style : {13, 6, 7, 8, 11, 14}) {
        EXPECT_EQ("Terminal", LastFont(style)) << style;
        EXPECT_EQ(9, Last(VM_STYLESETSIZE, style)) << style;
    }
    EXPECT_EQ("Lucida Console", LastFont(12));
    EXPECT_EQ(8, Last(VM_STYLESETSIZE, 12));

    // "Scheme o4": its own default foreground drives the text and the caret.
    EXPECT_EQ(RGB(0x42, 0x24, 0x3C), Last(VM_STYLESETFORE, 32));
    EXPECT_EQ(RGB(0xFF, 0xF0, 0xFF), Last(VM_STYLESETBACK, 32));
    ASSERT_EQ(1, sink.Count(VM_SETCARETFORE));
    // VM_SETCARETFORE carries its colour in W, unlike VM_STYLESETFORE, which carries it in L.
    // Hence the cast and the direct look at W.
    EXPECT_EQ(static_cast<uintptr_t>(RGB(0x42, 0x24, 0x3C)), sink.Only(VM_SETCARETFORE)[0].W);

    // Only e-mail links react, and only with Ctrl.
    EXPECT_EQ(0, Last(VM_STYLESETHOTSPOT, 1));
    EXPECT_EQ(1, Last(VM_STYLESETHOTSPOT, 2));
    EXPECT_EQ(0, Last(VM_STYLESETHOTSPOT, 17));
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETHOTSPOTNEEDCTRL, 1, 0)}, sink.Only(VM_SETHOTSPOTNEEDCTRL));
    EXPECT_EQ(M(VM_COLOURISE, 0, -1), sink.Log.back());
}

// Without styles every character is drawn in style 0: in either face it takes the solid
// blocks' font, so that the art of a text too long for its styles stays whole, and the
// plain lexer takes the NFO lexer's place.
TEST_F(SchemeApply, DocumentWithoutStylesDrawsInTheBlocksFont) {
    struct TCase {
        int face;
        intptr_t options;
        const char* font0;  // the font style 0 is given after the copy to all styles
        intptr_t size0;
    };
    const TCase cases[] = {
            {1, 0, "(none)", -999},    // Courier face, styles: style 0 keeps the copy of style 32
            {1, 1, "Terminal", 9},     // Courier face, no styles: the blocks' font
            {0, 1, "Terminal", 9},     // Terminal face, no styles
            {1, 0x100, "(none)", -999},  // another option alone changes nothing
    };
    for (const TCase& c : cases) {
        g_CurrentFaceIndex = c.face;
        sink.DocumentOptions = c.options;
        Apply(SchemeByIndex(1));
        EXPECT_EQ(c.font0, LastFont(0)) << c.face << " " << c.options;
        EXPECT_EQ(c.size0, Last(VM_STYLESETSIZE, 0)) << c.face << " " << c.options;
        EXPECT_EQ(c.face == 1 ? "Courier" : "Terminal", LastFont(32));
        // Without styles the NFO lexer's work would be lost: the plain lexer goes over it.
        EXPECT_EQ((c.options & 1) ? 1 : 79, static_cast<int>(sink.Only(VM_SETLEXER).at(0).W));
    }
}

// Face 1 would normally give "Courier" and compact lines, so "Terminal" with exact lines can only
// come from the preview column.
TEST_F(SchemeApply, PreviewUsesItsOwnColumnWhateverTheFace) {
    g_CurrentFaceIndex = 1;
    Apply(SchemeByIndex(2), /*preview=*/true);
    EXPECT_EQ(1, sink.Count(VM_SETLINEMODEEXACT));
    EXPECT_EQ(0, sink.Count(VM_SETLINEMODECOMPACT));
    for (int style : {32, 13, 5, 1, 2, 4, 15, 14}) EXPECT_EQ("Terminal", LastFont(style)) << style;
    EXPECT_EQ("Lucida Console", LastFont(12));
    EXPECT_EQ(9, Last(VM_STYLESETSIZE, 14));
}

TEST_F(SchemeApply, SelectionFallbacks) {
    // "Scheme o4": no "f:", so the selected text keeps its colours on the pink background.
    Apply(SchemeByIndex(3));
    // W is the on/off switch here: 0 means no selection foreground is applied, and the colour sent
    // along is 0.
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETSELFORE, 0, 0)}, sink.Only(VM_SETSELFORE));
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETSELBACK, 1, RGB(0xFF, 0xBB, 0xFF))}, sink.Only(VM_SETSELBACK));

    // Nothing readable at all: the fixed light grey.
    SetElementValue(SchemeByIndex(3)->Styles[13], "b: $FFBBFF");
    // The space after "b:" makes the colour unreadable, although the digits are the same as
    // before. The element then counts as having no background.
    Apply(SchemeByIndex(3));
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETSELBACK, 1, RGB(192, 192, 192))}, sink.Only(VM_SETSELBACK));
}

TEST_F(SchemeApply, EmptyDefaultElementFallsBackToSystemColours) {
    EDITLEXER& scheme = *SchemeByIndex(4);
    // Replacing the value removes both "f:" and "b:", so foreground and background fall back
    // independently to the two platform colours.
    SetElementValue(scheme.Styles[0], "charset:2");
    Apply(&scheme);
    EXPECT_EQ(kWindowText, Last(VM_STYLESETFORE, 32));
    EXPECT_EQ(kWindow, Last(VM_STYLESETBACK, 32));
    EXPECT_EQ(static_cast<uintptr_t>(kWindowText), sink.Only(VM_SETCARETFORE).at(0).W);
    // element 0's charset has no effect: style 32 keeps charset 1
    EXPECT_EQ(std::vector<TMsg>{M(VM_STYLESETCHARACTERSET, 32, 1)}, sink.Only(VM_STYLESETCHARACTERSET));
}

TEST_F(SchemeApply, HoverColourOnlyFromTheHoverElement) {
    Apply(SchemeByIndex(0));
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETHOTSPOTACTIVEFORE, 1, RGB(0x7A, 0x4B, 0x5D))},
              sink.Only(VM_SETHOTSPOTACTIVEFORE));

    // Index 10 is the hover element. With an empty value the message is still sent, but with W 0,
    // which switches off a colour left by an earlier scheme.
    SetElementValue(SchemeByIndex(0)->Styles[10], "");
    Apply(SchemeByIndex(0));
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETHOTSPOTACTIVEFORE, 0, 0)}, sink.Only(VM_SETHOTSPOTACTIVEFORE));

    // An "h:" elsewhere does not drive the hover colour.
    SetElementValue(SchemeByIndex(0)->Styles[7], "f:$112233;h:$445566");
    Apply(SchemeByIndex(0));
    EXPECT_EQ(1u, sink.Only(VM_SETHOTSPOTACTIVEFORE).size());
}

TEST_F(SchemeApply, ElementCharsetAndPlainLexer) {
    EDITLEXER& scheme = *SchemeByIndex(1);
    // Index 6 is the element with style 5, so the check below looks for W 5. Element positions and
    // style numbers are different things.
    SetElementValue(scheme.Styles[6], "f:$2D408F;charset:-7");
    Apply(&scheme);
    EXPECT_EQ(-7, Last(VM_STYLESETCHARACTERSET, 5));  // passed on as read

    // The plain lexer gets no element colours, but everything else.
    EDITLEXER plain = scheme;
    // The lexer is changed on a copy because the fixture has no step of its own that puts LexerId
    // back in the shared table.
    plain.LexerId = 1;
    Apply(&plain);
    EXPECT_EQ(std::vector<TMsg>{M(VM_SETLEXER, 1, 0)}, sink.Only(VM_SETLEXER));
    // Every element of the scheme sends VM_STYLESETBOLD in the full sequence, so a count of 0
    // shows that the element step was skipped entirely.
    EXPECT_EQ(0, sink.Count(VM_STYLESETBOLD));
    EXPECT_EQ(0, sink.Count(VM_SETHOTSPOTACTIVEFORE));
    EXPECT_EQ(1, sink.Count(VM_STYLESETFORE));  // style 32 only
    EXPECT_EQ("Lucida Console", LastFont(12));
    EXPECT_EQ(M(VM_COLOURISE, 0, -1), sink.Log.back());
}

// A document up to the limit is styled whole at once; a longer one is only marked as
// unstyled from its start, for the window to style as it shows it.
TEST_F(SchemeApply, LongDocumentsAreStyledAsShown) {
    // The limit itself still belongs to the short documents: kStyledAtOnceBytes is styled at once,
    // and one byte more is only marked.
    const struct {
        intptr_t length;
        TMsg last;
    } rows[] = {
            {0, M(VM_COLOURISE, 0, -1)},
            {kStyledAtOnceBytes, M(VM_COLOURISE, 0, -1)},
            {kStyledAtOnceBytes + 1, M(VM_STARTSTYLING, 0, 0)},
            {intptr_t(50) << 20, M(VM_STARTSTYLING, 0, 0)},
    };
    for (const auto& row : rows) {
        sink.DocumentLength = row.length;
        Apply(SchemeByIndex(0));
        EXPECT_EQ(row.last, sink.Log.back()) << row.length;
        // Looking only at the last message would miss a VM_COLOURISE sent earlier, which would
        // style the long document after all.
        EXPECT_EQ(row.last.Msg == VM_COLOURISE ? 1 : 0, sink.Count(VM_COLOURISE)) << row.length;
        // Whatever the length, the old styles are cleared before the lexer is chosen.
        ASSERT_EQ(1, sink.Count(VM_CLEARDOCUMENTSTYLE));
    }
    // A document nothing of which is styled yet has nothing to clear.
    sink.EndStyled = 0;
    Apply(SchemeByIndex(0));
    EXPECT_EQ(0, sink.Count(VM_CLEARDOCUMENTSTYLE));
    EXPECT_EQ(1, sink.Count(VM_SETLEXER));
}

// Calls ApplyHotspotRule directly, not through Apply, so the loop has to empty the log itself.
TEST_F(SchemeApply, HotspotRuleTable) {
    struct TCase {
        bool Detect;
        int Kinds;
        bool NoKey;
        intptr_t Web, Mail, File;
        uintptr_t NeedCtrl;
    };
    // Kinds 0 enables all links, 1 web, 2 mail and 3 file. For {true, 2, false} only style 2 gets
    // 1, and Ctrl is needed because NoKey is false. With detection off everything is 0, Ctrl
    // included, even though NoKey is false there too.
    const TCase cases[] = {
            {true, 0, true, 1, 1, 1, 0},   {true, 1, true, 1, 0, 0, 0},  {true, 2, false, 0, 1, 0, 1},
            {true, 3, true, 0, 0, 1, 0},   {true, 7, false, 1, 1, 1, 1},  // above 3 counts as all kinds
            {false, 0, false, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        settings.EnableURLDetection = c.Detect;
        settings.URLExecOn = c.Kinds;
        settings.URLExecNoKey = c.NoKey;
        sink.Log.clear();
        ApplyHotspotRule(sink, settings);
        const std::vector<TMsg> expected = {M(VM_STYLESETHOTSPOT, 1, c.Web), M(VM_STYLESETHOTSPOT, 2, c.Mail),
                                            M(VM_STYLESETHOTSPOT, 17, c.File), M(VM_SETHOTSPOTNEEDCTRL, c.NeedCtrl, 0)};
        EXPECT_EQ(expected, sink.Log) << c.Detect << " " << c.Kinds << " " << c.NoKey;
    }
}

TEST_F(SchemeApply, StateAfterApplication) {
    // Marking another scheme active beforehand shows that an application clears the old flag as
    // well as setting the new one.
    SchemeByIndex(0)->Active = true;
    Apply(SchemeByIndex(2));
    for (int i = 0; i < kSchemeCount; ++i) EXPECT_EQ(i == 2, SchemeByIndex(i)->Active) << i;
    EXPECT_EQ(2, g_CurrentSchemeIndex);
    EXPECT_EQ(2, g_RememberedSchemeIndex);
    EXPECT_EQ(SchemeByIndex(2), g_MainWindowScheme);

    // The preview and the page's Cancel leave the main window's scheme alone.
    Apply(SchemeByIndex(4), /*preview=*/true);
    EXPECT_EQ(SchemeByIndex(2), g_MainWindowScheme);
    EXPECT_EQ(4, g_CurrentSchemeIndex);
    // Like the preview, this moves the current index but not g_MainWindowScheme. It also sets the
    // remembered index to 1, the value that must survive further down.
    Apply(SchemeByIndex(1), false, false, /*keep=*/true);
    EXPECT_EQ(SchemeByIndex(2), g_MainWindowScheme);

    // Without "RememberLastScheme" the remembered index stays.
    settings.RememberLastScheme = false;
    Apply(SchemeByIndex(3));
    EXPECT_EQ(3, g_CurrentSchemeIndex);
    EXPECT_EQ(1, g_RememberedSchemeIndex);

    // No scheme: the one of the current index.
    Apply(nullptr);
    // This background belongs to the scheme at index 3, which became current in the previous
    // application.
    EXPECT_EQ(RGB(0xFF, 0xF0, 0xFF), Last(VM_STYLESETBACK, 32));
    EXPECT_TRUE(SchemeByIndex(3)->Active);
}

TEST_F(SchemeApply, RandomFaceServesOneApplicationOnly) {
    settings.EnableRandomize = true;
    // With 2 only the face is drawn. The draw of 0 differs from the current face 1, so the
    // messages reveal which of the two was used.
    settings.RandomizeOn = 2;
    g_CurrentFaceIndex = 1;
    platform.Draws = {0};
    Apply(SchemeByIndex(1), false, /*random=*/true);
    EXPECT_EQ(1, platform.Seeds);
    // The range is the number of faces. A single entry also proves that no scheme was drawn.
    EXPECT_EQ(std::vector<int>{2}, platform.Ranges);
    EXPECT_EQ(1, sink.Count(VM_SETLINEMODEEXACT));  // the drawn "Terminal" face
    EXPECT_EQ("Terminal", LastFont(32));
    EXPECT_EQ(1, g_CurrentFaceIndex);    // unchanged
    EXPECT_EQ(0, g_RememberedFaceId);    // follows the face selected
    EXPECT_EQ(1, g_CurrentSchemeIndex);  // the scheme is not drawn

    // Switching direct scrolling re-applies without random choice: the current face again.
    settings.DirectScrolling = false;
    // The drawn face was never stored as current, so an application without random choice returns
    // to face 1 and now remembers it.
    Apply(g_MainWindowScheme);
    EXPECT_EQ(1, sink.Count(VM_SETLINEMODECOMPACT));
    EXPECT_EQ("Courier", LastFont(32));
    EXPECT_EQ(1, g_RememberedFaceId);
    EXPECT_EQ(1, platform.Seeds);
}

TEST_F(SchemeApply, RandomSchemeAndBoth) {
    settings.EnableRandomize = true;
    // With 1 only the scheme is drawn, from a range of 5. The scheme passed in, index 0, is
    // replaced by the drawn index 3.
    settings.RandomizeOn = 1;
    platform.Draws = {3};
    Apply(SchemeByIndex(0), false, true);
    EXPECT_EQ(std::vector<int>{5}, platform.Ranges);
    EXPECT_EQ(3, g_CurrentSchemeIndex);  // a drawn scheme becomes current like a chosen one
    EXPECT_EQ(SchemeByIndex(3), g_MainWindowScheme);
    EXPECT_TRUE(SchemeByIndex(3)->Active);
    EXPECT_EQ(RGB(0xFF, 0xF0, 0xFF), Last(VM_STYLESETBACK, 32));

    settings.RandomizeOn = 0;
    g_CurrentFaceIndex = 0;
    platform.Ranges.clear();
    // The order matters: 4 is used up by the scheme and 1 by the face. Swapped draws would give a
    // scheme index of 1 and a face number outside the table.
    platform.Draws = {4, 1};
    Apply(SchemeByIndex(0), false, true);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{5, 2}), platform.Ranges);  // scheme first, then face
    EXPECT_EQ(4, g_CurrentSchemeIndex);
    EXPECT_EQ("Courier", LastFont(32));
    EXPECT_EQ(0, g_CurrentFaceIndex);
}

TEST_F(SchemeApply, NoRandomWhenNotAllowedOrNotEnabled) {
    settings.EnableRandomize = true;
    // The queued draws would change the result if used, since 3 would make another scheme current.
    // Each call below lacks one of the two conditions: first the permission, then the setting.
    platform.Draws = {3, 1};
    Apply(SchemeByIndex(0), false, /*random=*/false);
    settings.EnableRandomize = false;
    Apply(SchemeByIndex(0), false, /*random=*/true);
    EXPECT_EQ(0, platform.Seeds);
    EXPECT_TRUE(platform.Ranges.empty());
    EXPECT_EQ(0, g_CurrentSchemeIndex);
}

TEST_F(SchemeApply, NextSchemeAndNextFaceWrap) {
    EXPECT_EQ(0, NextSchemeIndex(4));
    EXPECT_EQ(3, NextSchemeIndex(2));
    EXPECT_EQ(0, NextFaceIndex(1));
    EXPECT_EQ(1, NextFaceIndex(0));

    g_CurrentSchemeIndex = 4;
    // ApplyNextScheme and ApplyNextFace bypass the fixture's Apply, so the log is cleared by hand
    // before each.
    sink.Log.clear();
    ApplyNextScheme(sink, settings, platform);
    EXPECT_EQ(0, g_CurrentSchemeIndex);
    EXPECT_EQ(RGB(0xF7, 0xF3, 0xEE), Last(VM_STYLESETBACK, 32));

    g_CurrentFaceIndex = 1;
    // The current index is 0 at this point, so the main window's scheme deliberately differs from
    // it. The background checked below shows that changing the face re-applies this scheme, not
    // the current index.
    g_MainWindowScheme = SchemeByIndex(2);
    sink.Log.clear();
    ApplyNextFace(sink, settings, platform);
    EXPECT_EQ(0, g_CurrentFaceIndex);
    EXPECT_EQ(1, sink.Count(VM_SETLINEMODEEXACT));
    EXPECT_EQ(RGB(0xFF, 0xFB, 0xE8), Last(VM_STYLESETBACK, 32));
}

TEST_F(SchemeApply, StartupStateFromSettings) {
    struct TCase {
        int Scheme, Face, ExpectScheme, ExpectFace;
    };
    // Stored numbers outside the tables are limited to the nearest end: scheme 9 becomes 4 and
    // face 5 becomes 1, while negative values become 0.
    const TCase cases[] = {{3, 0, 3, 0}, {0, 1, 0, 1}, {9, 5, 4, 1}, {-2, -1, 0, 0}};
    for (const TCase& c : cases) {
        settings.LastActiveScheme = c.Scheme;
        settings.LastActiveFontFace = c.Face;
        // A wrong starting value proves that InitSchemeState computes the hover index itself
        // instead of relying on the fixture.
        g_HoverElementIndex = 0;
        InitSchemeState(settings);
        EXPECT_EQ(c.ExpectScheme, g_CurrentSchemeIndex);
        EXPECT_EQ(c.ExpectScheme, g_RememberedSchemeIndex);
        EXPECT_EQ(c.ExpectFace, g_CurrentFaceIndex);
        EXPECT_EQ(c.ExpectFace, g_RememberedFaceId);
        EXPECT_EQ(10, g_HoverElementIndex);
    }
}

}  // namespace
