// Links in the viewer: the text of a link, the address or file it opens, what a click
// does, which context menu is offered with which items, and what the link commands do.
// The documents are styled by the real NFO lexer after the viewer's own byte filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MemoryDocument.h"
#include "QlLexers.h"
#include "language/MessageBoxText.h"
#include "viewer/HyperlinkRules.h"
#include "viewer/ViewerFilter.h"

namespace {

// The cell size fixes both conversions below: position to point multiplies by it, and point to
// position divides and rounds down. Expected points in the tests are written as multiples of these
// constants.
constexpr int kCellWidth = 8;
constexpr int kLineHeight = 16;
// There is no trailing backslash here, so the tests add one wherever they build the path of a file
// in the folder.
const std::string kFolder = "C:\\art\\rel";

// The viewer over a document: its filtered text, the lexer's styles, a hover range, a
// caret and selection, and a fixed grid of 8 x 16 pixel cells for point conversion.
class TTestView : public TLinkView {
public:
    // The filter runs first and the lexer sees only its output, so each position in these tests is
    // an offset into the filtered text and not into the document passed in.
    explicit TTestView(const std::string& document) : text_(FilterViewerText(document.data(), document.size())) {
        QlLexers::MemoryDocument doc(text_, 3);
        Scintilla::ILexer5* lexer = CreateQlLexer(QlLexers::SCLEX_NFO);
        doc.Colourise(*lexer, 0, doc.Length());
        // A Scintilla lexer is given back with Release rather than deleted, and this must come
        // after Colourise, which still uses it.
        lexer->Release();
        // The styles are copied out byte by byte because the document object ends with the
        // constructor. Afterwards styles_[i] is the style of text_[i].
        for (size_t i = 0; i < text_.size(); ++i) styles_.push_back(doc.Style(static_cast<Sci_Position>(i)));
    }

    // A position outside the text has style 0. The tests ask for the link at -1 and at the text's
    // size, and this check keeps both from indexing styles_.
    int StyleAt(int position) const override {
        return position >= 0 && position < Length() ? styles_[static_cast<size_t>(position)] : 0;
    }
    int TextLength() const override { return Length(); }
    // Both ends are clamped, and an empty or reversed range gives an empty string. Without a hover
    // the range is -1 to -1: the start becomes 0, the end stays -1, and nothing is returned.
    std::string TextRange(int start, int end) const override {
        if (start < 0) start = 0;
        if (end > Length()) end = Length();
        return end > start ? text_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)) : "";
    }
    int HoverStart() const override { return hoverStart_; }
    int HoverEnd() const override { return hoverEnd_; }
    int CaretPosition() const override { return caret_; }
    int SelectionStart() const override { return selStart_; }
    int SelectionEnd() const override { return selEnd_; }
    int PositionFromPoint(int x, int y) const override {
        int line = y / kLineHeight, start = 0;
        for (; line > 0 && start < Length(); --line) start = static_cast<int>(text_.find('\n', start)) + 1;
        int end = start;
        while (end < Length() && text_[static_cast<size_t>(end)] != '\r' && text_[static_cast<size_t>(end)] != '\n')
            ++end;
        // A point to the right of the text gives the position of the line end, not a position on
        // the next line.
        const int column = x / kCellWidth;
        return start + column < end ? start + column : end;
    }
    // The search for the line's start begins one byte before the position, so a position on a '\n'
    // still belongs to the line which that byte ends. Position 0 is handled apart because the
    // search would then look at byte 0 itself.
    TPoint PointFromPosition(int position) const override {
        const size_t lineStart = text_.rfind('\n', position > 0 ? static_cast<size_t>(position - 1) : 0);
        const int start = position == 0 || lineStart == std::string::npos ? 0 : static_cast<int>(lineStart) + 1;
        int line = 0;
        // Each comparison adds 0 or 1, so the line number is the count of '\n' before the line's
        // start.
        for (int i = 0; i < start; ++i) line += text_[static_cast<size_t>(i)] == '\n';
        return {(position - start) * kCellWidth, line * kLineHeight};
    }

    const std::string& Text() const { return text_; }
    // Gives the first match, with case respected. Text that does not occur gives -1, so a string
    // used in a case table must occur in the document, and its first occurrence must be the one
    // that is meant.
    int Find(const std::string& what) const { return static_cast<int>(text_.find(what)); }
    // The range the component highlights under the mouse: the style run on its line.
    void HoverOver(int position) {
        // The run is grown from the position in both directions for as long as the style stays the
        // same. Plain text gets a range too, so a click there has a range that is not empty, and
        // the refusal has to come from something else.
        const int style = StyleAt(position);
        int start = position, end = position + 1;
        // Line ends stop the run even when they carry the same style as the text beside them.
        auto sameRun = [&](int p) {
            return StyleAt(p) == style && text_[static_cast<size_t>(p)] != '\r' &&
                   text_[static_cast<size_t>(p)] != '\n';
        };
        while (start > 0 && sameRun(start - 1)) --start;
        while (end < Length() && sameRun(end)) ++end;
        hoverStart_ = start;
        hoverEnd_ = end;
    }
    // Takes the range unchecked, so that a test can set a reversed one or one that ends past the
    // text.
    void SetHover(int start, int end) { hoverStart_ = start, hoverEnd_ = end; }
    // Selection start, selection end and caret all meet in one position, which is the state
    // without a selection.
    void SetCaret(int position) { caret_ = selStart_ = selEnd_ = position; }
    void Select(int start, int end) { selStart_ = start, selEnd_ = end, caret_ = end; }
    TPoint PointOf(int position) const {
        TPoint p = PointFromPosition(position);
        return {p.x + kCellWidth / 2, p.y + kLineHeight / 2};
    }

private:
    int Length() const { return static_cast<int>(text_.size()); }
    std::string text_;
    std::vector<int> styles_;
    // A range of -1 to -1 stands for no hover. It is the state of a new view until HoverOver or
    // SetHover is called.
    int hoverStart_ = -1, hoverEnd_ = -1;
    int caret_ = 0, selStart_ = 0, selEnd_ = 0;
};

class TFakeFiles : public TLinkFiles {
public:
    // Files and folders are kept apart, yet both count as existing. Only the paths in the second
    // set are reported as folders.
    TFakeFiles(std::set<std::string> files, std::set<std::string> folders = {})
        : files_(std::move(files)), folders_(std::move(folders)) {}
    // The path must equal an entry exactly, including case and separators. A rule that asked for a
    // path with slashes or with ".." left in it would therefore not find the file.
    bool ResolveExistingFile(const std::string& path) override {
        asked.push_back(path);
        return files_.count(path) != 0 || folders_.count(path) != 0;
    }
    bool IsFolder(const std::string& path) override { return folders_.count(path) != 0; }
    std::vector<std::string> asked;

private:
    std::set<std::string> files_, folders_;
};

// Find looks lines up by their text, but the order matters as well: the keyboard menu test expects
// "Plain" at the start of the fifth line. In the fourth line "docs" goes down one level and the
// two ".." go up two, which ends one level above the document's folder.
const char kDocument[] =
        "Greets: www.example.com and HTTP://Example.org/path?a=1\r\n"
        "Mail: crew@example.com or mailto:info@example.net\r\n"
        "Read file://readme.txt first, \"file://my docs/read me.txt\" then\r\n"
        "Evil file://docs/../../Windows/notepad.exe and file://missing.txt\r\n"
        "Plain text only\r\n";

// With the shell's menu off, an existing file gets the viewer's own items. The other fields keep
// their defaults, and the tests count on these: detection on, a plain click opens, links of each
// kind react, and file links ask first.
TSettings Settings() {
    TSettings s;
    s.ExplorerContextMenu = false;
    return s;
}

}  // namespace

TEST(LinkText, LineEndTrimming) {
    const struct {
        std::string in, out;
    } cases[] = {
            {"", ""},
            {"a", "a"},
            {"ab", "ab"},
            {"\r\n", ""},  // second-last is CR: two go
            {"\nX", ""},
            {"www.x.com\r\n", "www.x.com"},
            {"www.x.com\r\nZ", "www.x.com"},  // CR LF before the last: three go
            {"\r\nZ", ""},
            {"a\r\n", "a"},
            {"www.x.com\nZ", "www.x.com"},
            {"www.x.com\rZ", "www.x.com"},
            {"www.x.com\r", "www.x.com\r"},  // a CR at the very end stays
            {"www.x.com\n", "www.x.com\n"},
            {"ab\r\n\r\n", "ab\r\n"},
    };
    // The brackets show where the input starts and ends in a failure message, since some inputs
    // are empty or end in control characters.
    for (const auto& c : cases) EXPECT_EQ(TrimLinkLineEnd(c.in), c.out) << "[" << c.in << "]";
}

TEST(LinkText, HoverRangeIsReadTrimmedAndBounded) {
    TTestView view(kDocument);
    const int web = view.Find("www.");
    const int webEnd = web + static_cast<int>(std::string("www.example.com").size());
    // "path?a=1" has 8 characters, so this is the position of the CR behind it. The range from
    // lineEnd - 8 to lineEnd + 3 then holds the text, CR, LF and the "M" of the next line, which
    // is the case where three bytes go.
    const int lineEnd = view.Find("path?a=1") + 8;
    const struct {
        const char* what;
        int start, end;
        std::string text;
    } cases[] = {
            {"no hover", -1, -1, ""},
            {"empty range", web, web, ""},
            {"reversed range", webEnd, web, ""},
            {"the link", web, webEnd, "www.example.com"},
            {"a range over the line end and one more byte", lineEnd - 8, lineEnd + 3, "path?a=1"},
            {"a range past the text's end (two line ends: one goes)", view.Find("only"), 100000, "only\r\n"},
    };
    // The last case shows that the filtered text ends in one line end more than kDocument does:
    // the range is cut at the text's end, one line end is trimmed, and another is still there.
    for (const auto& c : cases) {
        view.SetHover(c.start, c.end);
        EXPECT_EQ(GetHoverLinkText(view), c.text) << c.what;
    }

    // The link is 7 + kLinkTextMax bytes long, so a range of exactly the limit and one of a byte
    // more both lie inside it.
    std::string longDoc = "http://" + std::string(kLinkTextMax, 'a') + "\r\n";
    TTestView longView(longDoc);
    longView.SetHover(0, static_cast<int>(kLinkTextMax));
    EXPECT_EQ(GetHoverLinkText(longView).size(), kLinkTextMax);
    longView.SetHover(0, static_cast<int>(kLinkTextMax) + 1);
    EXPECT_EQ(GetHoverLinkText(longView), "") << "a longer link is refused, not cut";
    // The right click takes the whole run, which is 7 bytes over the limit, whatever the hover
    // range is at that moment.
    EXPECT_EQ(LinkRunText(longView, 10), "") << "the same for the run of a right click";
}

TEST(LinkText, RunAtAPositionFollowsTheLexersLinks) {
    TTestView view(kDocument);
    const struct {
        const char* at;
        int offset;
        std::string text;
    } cases[] = {
            {"www.example.com", 0, "www.example.com"},
            {"www.example.com", 14, "www.example.com"},
            {"HTTP://Example", 5, "HTTP://Example.org/path?a=1"},
            {"crew@", 2, "crew@example.com"},
            {"mailto:info", 9, "mailto:info@example.net"},
            {"file://readme", 3, "file://readme.txt"},
            {"file://my docs", 10, "file://my docs/read me.txt"},  // the quotes are not in the run
            {"Greets", 1, ""},
            {"Plain", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkRunText(view, view.Find(c.at) + c.offset), c.text) << c.at;
    // One position before the text and one directly behind it: neither has a link, and neither may
    // read outside the text.
    EXPECT_EQ(LinkRunText(view, -1), "");
    EXPECT_EQ(LinkRunText(view, static_cast<int>(view.Text().size())), "");
}

TEST(LinkRules, HotspotKindsAndCtrl) {
    // K: "URLExecOn"; columns: web, e-mail, file, a plain style.
    const struct {
        // 1, 2 and 3 each select one kind of link. 0, a negative number and a number above 3
        // select all of them. With detection off the number no longer matters. These are not style
        // numbers: a file link is 3 here but has kind 17 in ClassifyLinkAt.
        bool detect;
        int k;
        bool web, mail, file;
    } cases[] = {
            {true, 0, true, true, true},   {true, 1, true, false, false},   {true, 2, false, true, false},
            {true, 3, false, false, true}, {true, 4, true, true, true},     {true, 99, true, true, true},
            {true, -1, true, true, true},  {false, 0, false, false, false}, {false, 2, false, false, false},
    };
    for (const auto& c : cases) {
        TSettings s;
        s.EnableURLDetection = c.detect;
        s.URLExecOn = c.k;
        EXPECT_EQ(IsHotspotStyle(s, kLinkStyleWeb), c.web) << c.detect << " K=" << c.k;
        EXPECT_EQ(IsHotspotStyle(s, kLinkStyleMail), c.mail) << c.detect << " K=" << c.k;
        EXPECT_EQ(IsHotspotStyle(s, kLinkStyleFile), c.file) << c.detect << " K=" << c.k;
        // Styles that are not links must stay inactive for each setting in the table, including
        // those that select all kinds.
        for (int plain : {0, 4, 5, 13, 32}) EXPECT_FALSE(IsHotspotStyle(s, plain));
    }

    const struct {
        // The click counts when exactly one of the two is true. If a plain click opens links,
        // holding Ctrl stops it; if Ctrl is needed, a plain click does nothing.
        bool noKey, ctrl, matches;
    } keys[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (const auto& c : keys) {
        TSettings s;
        s.URLExecNoKey = c.noKey;
        EXPECT_EQ(HotspotClickMatchesCtrl(s, c.ctrl), c.matches) << "NoKey=" << c.noKey << " Ctrl=" << c.ctrl;
    }
}

TEST(LinkRules, AddressesHandedToTheShell) {
    const struct {
        int kind;
        std::string text, address;
    } cases[] = {
            {kLinkStyleMail, "crew@example.com", "mailto:crew@example.com"},
            {kLinkStyleMail, "mailto:crew@example.com", "mailto:crew@example.com"},
            {kLinkStyleMail, "MAILTO:crew@example.com", "mailto:MAILTO:crew@example.com"},
            {kLinkStyleMail, "Mailto:crew@example.com", "mailto:Mailto:crew@example.com"},
            {kLinkStyleMail, "", ""},
            {kLinkStyleWeb, "http://example.org/a?b=1&c=2", "http://example.org/a?b=1&c=2"},
            {kLinkStyleWeb, "HTTP://Example.org", "HTTP://Example.org"},
            {kLinkStyleWeb, "https://example.org", "https://example.org"},
            {kLinkStyleWeb, "telnet://bbs.example.org", "telnet://bbs.example.org"},
            {kLinkStyleWeb, "ftp://ftp.example.org/pub", "ftp://ftp.example.org/pub"},
            // Without a scheme the text is also a valid program or file name.
            {kLinkStyleWeb, "www.example.com", "http://www.example.com"},
            {kLinkStyleWeb, "WWW.Example.com", "http://WWW.Example.com"},
            {kLinkStyleWeb, "ftp.example.org", "ftp://ftp.example.org"},
            {kLinkStyleWeb, "ftps.example.org", "ftp://ftps.example.org"},
            {kLinkStyleWeb, "example.com", ""},
            {kLinkStyleWeb, "notepad.exe", ""},
            {kLinkStyleWeb, "http://", ""},
            // A quoted link may hold spaces; nothing may end the address early.
            {kLinkStyleWeb, "http://example.org/my file.html", "http://example.org/my%20file.html"},
            {kLinkStyleWeb, "www.x.com\" -new-tab \"calc", "http://www.x.com%22%20-new-tab%20%22calc"},
            {kLinkStyleWeb, "www.x.com\r\nline", "http://www.x.com%0D%0Aline"},
            {kLinkStyleFile, "file://readme.txt", ""},
            {0, "www.example.com", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShellAddressOfLink(c.kind, c.text), c.address) << c.text;
    // The prefix counts only with its colon, so the bare word "mailto" is treated as an address
    // and gets the prefix.
    EXPECT_EQ(MailLinkText("mailto:a@b.cd"), "mailto:a@b.cd");
    EXPECT_EQ(MailLinkText("mailto"), "mailto:mailto");
}

TEST(LinkRules, FileLinkPaths) {
    // The start of each accepted path under kFolder: 11 characters with the backslash, which the
    // length check at the end of this test relies on.
    const std::string in = kFolder + "\\";
    // An empty path means refused. Slashes become backslashes, "." elements vanish and ".."
    // removes the element before it. The end result decides, not the way there:
    // "../rel/readme.txt" leaves the folder and comes back, so it is accepted. The folder itself
    // is refused, since a link has to name something below it. One trailing slash is dropped, but
    // a doubled separator is refused.
    const struct {
        const char* what;
        std::string link, folder, path;
    } cases[] = {
            {"beside the document", "file://readme.txt", kFolder, in + "readme.txt"},
            {"prefix in capitals", "FILE://readme.txt", kFolder, in + "readme.txt"},
            {"quoted, with spaces", "\"file://my docs/read me.txt\"", kFolder, in + "my docs\\read me.txt"},
            {"one quote only stays and is refused", "\"file://readme.txt", kFolder, ""},
            {"a subfolder with slashes", "file://docs/readme.txt", kFolder, in + "docs\\readme.txt"},
            {"a trailing slash", "file://docs/", kFolder, in + "docs"},
            {"dot elements", "file://./docs/./readme.txt", kFolder, in + "docs\\readme.txt"},
            {"down and up again", "file://docs\\..\\readme.txt", kFolder, in + "readme.txt"},
            {"out and back in", "file://../rel/readme.txt", kFolder, in + "readme.txt"},
            {"a folder ending in a backslash", "file://readme.txt", kFolder + "\\", in + "readme.txt"},
            {"a drive's root", "file://readme.txt", "C:\\", "C:\\readme.txt"},
            {"a share", "file://readme.txt", "\\\\srv\\art", "\\\\srv\\art\\readme.txt"},
            {"climbs out", "file://..\\secret.txt", kFolder, ""},
            {"climbs out far", "file://docs/../../../Windows/notepad.exe", kFolder, ""},
            {"the folder itself", "file://.", kFolder, ""},
            {"dots and spaces the platform would trim to ..", "file://.. \\x.txt", kFolder, ""},
            {"three dots", "file://...\\x.txt", kFolder, ""},
            {"rooted", "file:///Windows/notepad.exe", kFolder, ""},
            {"a drive", "file:///C:/Windows/notepad.exe", kFolder, ""},
            {"a drive without a slash", "file://C:\\Windows\\notepad.exe", kFolder, ""},
            {"a share in the link", "file://\\\\srv\\share\\x.exe", kFolder, ""},
            {"a stream", "file://readme.txt:hidden.exe", kFolder, ""},
            {"an environment reference", "file://%SystemRoot%\\notepad.exe", kFolder, ""},
            {"wildcards", "file://*.txt", kFolder, ""},
            {"a question mark", "file://read?e.txt", kFolder, ""},
            {"a line end inside", "file://read\r\nme.txt", kFolder, ""},
            {"a pipe", "file://a|b", kFolder, ""},
            {"empty after the prefix", "file://", kFolder, ""},
            {"a doubled separator", "file://docs//readme.txt", kFolder, ""},
            {"no prefix", "readme.txt", kFolder, ""},
            {"no document folder", "file://readme.txt", "", ""},
            {"a relative folder", "file://readme.txt", "art\\rel", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FileLinkPath(c.link, c.folder), c.path) << c.what;

    // 519 characters fit the path buffers; one more is refused, never cut.
    const std::string name519(519 - in.size(), 'a');
    // The 11 characters of the folder leave 508 for the name, so the whole path has 519. The limit
    // is for the full path, not for the link or the name.
    EXPECT_EQ(FileLinkPath("file://" + name519, kFolder), in + name519);
    EXPECT_EQ(FileLinkPath("file://" + name519 + "a", kFolder), "");
}

// No file lookup is passed in, so the path of a file link says nothing about whether the file
// exists.
TEST(LinkRules, ClassifyLinkAtGivesTheCommandsText) {
    TTestView view(kDocument);
    const struct {
        const char* at;
        bool webOrMail, fileLink;
        int kind;
        std::string text;
    } cases[] = {
            {"www.example", true, false, 1, "www.example.com"},
            {"HTTP://", true, false, 1, "HTTP://Example.org/path?a=1"},
            {"crew@", true, false, 2, "mailto:crew@example.com"},
            {"mailto:info", true, false, 2, "mailto:info@example.net"},
            {"file://readme", false, true, 17, kFolder + "\\readme.txt"},
            {"file://my docs", false, true, 17, kFolder + "\\my docs\\read me.txt"},
            {"file://docs", false, true, 17, ""},
            {"Plain", false, false, 0, ""},
    };
    for (const auto& c : cases) {
        // One byte past the start is inside the link, so the run has to be found in both
        // directions.
        const TLinkState state = ClassifyLinkAt(view, view.Find(c.at) + 1, kFolder);
        EXPECT_EQ(state.webOrMail, c.webOrMail) << c.at;
        EXPECT_EQ(state.fileLink, c.fileLink) << c.at;
        EXPECT_EQ(state.kind, c.kind) << c.at;
        EXPECT_EQ(state.text, c.text) << c.at;
    }
}

TEST(LinkRules, ActivateHotspot) {
    const std::string readme = kFolder + "\\readme.txt";
    // Each variant changes one field of Settings(), so a case that differs from the default result
    // differs because of that field.
    TSettings noCtrl = Settings();
    noCtrl.URLExecNoKey = false;
    TSettings mailOnly = Settings();
    mailOnly.URLExecOn = 2;
    TSettings kindFive = Settings();
    kindFive.URLExecOn = 5;
    TSettings noWarn = Settings();
    noWarn.WarnExecFile = false;
    TSettings off = Settings();
    off.EnableURLDetection = false;

    // The four outcomes stand for combinations of the decision's flags: act is set in all but
    // Nothing, notFound only in NotFound, and ask only in AsksThenOpens.
    enum TExpect { Nothing, Opens, AsksThenOpens, NotFound };
    const struct {
        const char* what;
        const char* at;
        TSettings settings;
        bool ctrl;
        TExpect expect;
        std::string opened;
    } cases[] = {
            {"web link", "www.example", Settings(), false, Opens, "http://www.example.com"},
            {"web link with its scheme", "HTTP://", Settings(), false, Opens, "HTTP://Example.org/path?a=1"},
            {"e-mail", "crew@", Settings(), false, Opens, "mailto:crew@example.com"},
            {"e-mail with mailto:", "mailto:info", Settings(), false, Opens, "mailto:info@example.net"},
            {"file link", "file://readme", Settings(), false, AsksThenOpens, readme},
            {"file link without the warning", "file://readme", noWarn, false, Opens, readme},
            {"quoted file link", "file://my docs", noWarn, false, Opens, kFolder + "\\my docs\\read me.txt"},
            {"missing file", "file://missing", Settings(), false, NotFound, ""},
            {"file link climbing out", "file://docs", Settings(), false, NotFound, ""},
            {"Ctrl+click when a plain click opens", "www.example", Settings(), true, Nothing, ""},
            {"plain click when Ctrl is needed", "www.example", noCtrl, false, Nothing, ""},
            {"Ctrl+click when Ctrl is needed", "www.example", noCtrl, true, Opens, "http://www.example.com"},
            {"web link when only e-mail reacts", "www.example", mailOnly, false, Nothing, ""},
            {"file link when only e-mail reacts", "file://readme", mailOnly, false, Nothing, ""},
            {"e-mail when only e-mail reacts", "crew@", mailOnly, false, Opens, "mailto:crew@example.com"},
            {"K above 3 counts as all kinds", "file://readme", kindFive, false, AsksThenOpens, readme},
            {"detection off", "www.example", off, false, Nothing, ""},
            {"plain text", "Plain", Settings(), false, Nothing, ""},
    };
    for (const auto& c : cases) {
        TTestView view(kDocument);
        // missing.txt is left out on purpose, so its link is a valid path without a file behind
        // it. The link that climbs out has no path at all, and both end in the same message.
        TFakeFiles files({readme, kFolder + "\\my docs\\read me.txt", "C:\\Windows\\notepad.exe"});
        const int position = view.Find(c.at) + 1;
        // A click normally comes with a hover range over the same link. The decision needs both:
        // the position and the range.
        view.HoverOver(position);
        const THotspotDecision d = DecideActivateHotspot(view, position, c.ctrl, c.settings, kFolder, files);
        // Telling the user that a file was not found counts as acting, so act is true there too
        // although nothing opens.
        EXPECT_EQ(d.act, c.expect != Nothing) << c.what;
        EXPECT_EQ(d.notFound, c.expect == NotFound) << c.what;
        EXPECT_EQ(d.ask, c.expect == AsksThenOpens) << c.what;
        // The hover range is left alone when nothing was opened.
        if (c.expect == NotFound) {
            EXPECT_EQ(d.message.kind, kMsgPlain) << c.what;
            EXPECT_EQ(d.message.textId, 10014) << c.what;
            EXPECT_FALSE(d.clearHoverAfterOpen) << c.what;
        }
        // The question and the open request are filled in together. The decision does not wait for
        // an answer; CarryOutHotspot drops the open request when the answer is not Yes.
        if (c.expect == AsksThenOpens) {
            EXPECT_EQ(d.message.kind, kMsgQuestionYesNo) << c.what;
            EXPECT_EQ(d.message.textId, 10029) << c.what;
            EXPECT_EQ(d.message.argument, c.opened) << "the question names the file that opens: " << c.what;
        }
        if (c.expect == Opens || c.expect == AsksThenOpens) {
            EXPECT_EQ(d.open.verb, "open") << c.what;
            EXPECT_EQ(d.open.file, c.opened) << c.what;
            EXPECT_EQ(d.open.show, kShowNormal) << c.what;
            EXPECT_TRUE(d.clearHoverAfterOpen) << c.what;
        }
    }
}

TEST(LinkRules, ActivateHotspotWithoutHoverDoesNothing) {
    TTestView view(kDocument);
    TFakeFiles files({});
    // The position is on a web link and the settings would let a plain click open it. The hover
    // range is still -1 to -1, so there is no link text and nothing happens.
    const THotspotDecision d = DecideActivateHotspot(view, view.Find("www.") + 1, false, Settings(), kFolder, files);
    EXPECT_FALSE(d.act);
}

TEST(LinkRules, ConfirmFileLinkAsksOnlyWithTheWarning) {
    // Without the warning the result is true and the question is not put, so the No in the first
    // case has no effect. With it only Yes confirms; No, Cancel and even OK count as a refusal.
    const struct {
        bool warn;
        int answer;
        bool confirmed;
        int asked;
    } cases[] = {
            {false, kButtonNo, true, 0},     {true, kButtonYes, true, 1}, {true, kButtonNo, false, 1},
            {true, kButtonCancel, false, 1}, {true, kButtonOK, false, 1},
    };
    for (const auto& c : cases) {
        TSettings s;
        s.WarnExecFile = c.warn;
        std::vector<TLinkMessage> asked;
        // The callback stands in for the message box: it keeps each message and gives the case's
        // answer, so both the number of questions and their content can be checked.
        const bool confirmed = ConfirmFileLink(s, "C:\\art\\x.exe", [&](const TLinkMessage& m) {
            asked.push_back(m);
            return c.answer;
        });
        EXPECT_EQ(confirmed, c.confirmed) << c.warn << " " << c.answer;
        // This has to stop the test on failure, because the checks below read asked[0].
        ASSERT_EQ(static_cast<int>(asked.size()), c.asked);
        if (c.asked) {
            EXPECT_EQ(asked[0].kind, kMsgQuestionYesNo);
            EXPECT_EQ(asked[0].textId, 10029);
            EXPECT_EQ(asked[0].argument, "C:\\art\\x.exe");
        }
    }
}

namespace {

// Turns a menu into one string, such as "40218+ 40219- ", so a single comparison covers the items,
// their order and whether they are enabled. Each item ends in a space, and so must the expected
// strings.
std::string Items(const std::vector<TMenuItemState>& items) {
    std::string out;
    for (const TMenuItemState& item : items) out += std::to_string(item.command) + (item.enabled ? "+ " : "- ");
    return out;
}

}  // namespace

TEST(LinkRules, ContextMenuFromTheMouse) {
    const std::string readme = kFolder + "\\readme.txt";
    TSettings shellMenu = Settings();
    shellMenu.ExplorerContextMenu = true;
    TSettings off = Settings();
    off.EnableURLDetection = false;
    TSettings mailOnly = Settings();
    mailOnly.URLExecOn = 2;
    // The three items for a web link. For an e-mail link they are the same, but 40219, which opens
    // a new window, is disabled; DecideLinkCommand refuses it there as well.
    const std::string web = "40218+ 40223+ 40219+ ";
    const std::string fileOn = "40211+ 40221+ 40212+ 40222+ 40214+ 40213+ 40215+ 40216+ 40217+ 40223+ ";
    // Without the file only 40223 stays enabled, because it copies the link's text and needs no
    // file.
    const std::string fileMissing = "40211- 40221- 40212- 40222- 40214- 40213- 40215- 40216- 40217- 40223+ ";
    // A refused link has no path, so there is no text to copy either and the last item is disabled
    // too.
    const std::string fileRefused = "40211- 40221- 40212- 40222- 40214- 40213- 40215- 40216- 40217- 40223- ";

    // Popup 0 is the menu without a link, 1 the one for files and 2 the one for web and e-mail.
    // URLExecOn limits clicks, not menus, while detection off removes the link menus. The caret
    // moves where there is neither link text nor a selection, which includes the refused file
    // link. The shell's menu replaces the items only for an existing file; a missing one falls
    // back to the viewer's own.
    const struct {
        const char* what;
        const char* at;
        bool selection;
        TSettings settings;
        int popup;
        std::string items;
        bool moveCaret, clearHover, shell;
    } cases[] = {
            {"plain text", "Plain", false, Settings(), 0, "", true, true, false},
            {"plain text with a selection", "Plain", true, Settings(), 0, "", false, true, false},
            {"web link", "www.example", false, Settings(), 2, web, false, false, false},
            {"web link with a selection", "www.example", true, Settings(), 2, web, false, false, false},
            {"e-mail: no new window", "crew@", false, Settings(), 2, "40218+ 40223+ 40219- ", false, false, false},
            {"web link that does not react to clicks", "www.example", false, mailOnly, 2, web, false, false, false},
            {"existing file", "file://readme", false, Settings(), 1, fileOn, false, false, false},
            {"missing file", "file://missing", false, Settings(), 1, fileMissing, false, false, false},
            {"file link climbing out", "file://docs", false, Settings(), 1, fileRefused, true, false, false},
            {"existing file with the shell's menu", "file://readme", false, shellMenu, 1, "", false, false, true},
            {"missing file with the shell's menu on", "file://missing", false, shellMenu, 1, fileMissing, false, false,
             false},
            {"detection off on a web link", "www.example", false, off, 0, "", true, true, false},
            {"detection off on a file link", "file://readme", false, off, 0, "", true, true, false},
    };
    for (const auto& c : cases) {
        TTestView view(kDocument);
        TFakeFiles files({readme});
        const int position = view.Find(c.at) + 1;
        if (c.selection) view.Select(0, 5);
        // The click arrives as a point in pixels, so the decision has to turn it back into a
        // position; the check of caretTarget below needs exactly the same one.
        const TPoint click = view.PointOf(position);
        const TContextMenuDecision menu =
                DecideViewerContextMenu(view, {false, click.x, click.y}, c.settings, kFolder, files);
        EXPECT_EQ(menu.popup, c.popup) << c.what;
        EXPECT_EQ(Items(menu.items), c.items) << c.what;
        EXPECT_EQ(menu.moveCaret, c.moveCaret) << c.what;
        // The target is compared only when the caret is to move.
        if (c.moveCaret) EXPECT_EQ(menu.caretTarget, position) << c.what;
        EXPECT_EQ(menu.clearHover, c.clearHover) << c.what;
        EXPECT_EQ(menu.shellMenu, c.shell) << c.what;
        if (c.shell) EXPECT_EQ(menu.shellMenuPath, readme) << c.what;
        EXPECT_FALSE(menu.anchorAtCaret) << c.what;
    }
}

TEST(LinkRules, ContextMenuFromTheKeyboardUsesTheLinkAtTheCaret) {
    TTestView view(kDocument);
    TFakeFiles files({kFolder + "\\readme.txt"});
    // The mouse rests over another link: its hover range must not be what the commands use.
    view.HoverOver(view.Find("crew@"));
    // This position is inside the second link of the first line. The point passed below is (0, 0),
    // over "Greets", so a result taken from the point would have no link.
    const int caret = view.Find("HTTP://") + 3;
    view.SetCaret(caret);
    TContextMenuDecision menu = DecideViewerContextMenu(view, {true, 0, 0}, Settings(), kFolder, files);
    EXPECT_EQ(menu.popup, 2);
    EXPECT_EQ(menu.link.text, "HTTP://Example.org/path?a=1");
    EXPECT_EQ(Items(menu.items), "40218+ 40223+ 40219+ ");
    // A menu opened by key has no mouse point, so it is placed at the caret's own point, which is
    // compared with PointFromPosition and not with the middle of the cell.
    EXPECT_TRUE(menu.anchorAtCaret);
    EXPECT_EQ(menu.caretPoint.x, view.PointFromPosition(caret).x);
    EXPECT_EQ(menu.caretPoint.y, view.PointFromPosition(caret).y);
    EXPECT_FALSE(menu.moveCaret) << "the keyboard menu leaves the caret where it is";

    const int plain = view.Find("Plain") + 2;
    view.SetCaret(plain);
    menu = DecideViewerContextMenu(view, {true, 0, 0}, Settings(), kFolder, files);
    EXPECT_EQ(menu.popup, 0);
    EXPECT_TRUE(menu.clearHover);
    // With the mouse, the same plain text would move the caret.
    EXPECT_FALSE(menu.moveCaret);
    // "Plain" starts the fifth line and the caret stands two characters into it, so the point is
    // (16, 64).
    EXPECT_EQ(menu.caretPoint.y, 4 * kLineHeight);
    EXPECT_EQ(menu.caretPoint.x, 2 * kCellWidth);
}

TEST(LinkRules, LinkCommands) {
    TSettings off = Settings();
    off.EnableURLDetection = false;
    // The fields are webOrMail, fileLink, kind and text, filled in as ClassifyLinkAt would do it.
    // The commands work from this state alone and do not look at the view again.
    const TLinkState web{true, false, 1, "www.example.com"};
    const TLinkState mail{true, false, 2, "mailto:crew@example.com"};
    const TLinkState file{false, true, 17, kFolder + "\\readme.txt"};
    // The state of a refused file link: it is a file link, but there is no path to work with.
    const TLinkState emptyFile{false, true, 17, ""};
    const TLinkState none{};
    using TOpens = std::vector<std::string>;

    const struct {
        const char* what;
        int command;
        TLinkState link;
        TSettings settings;
        TOpens opens;
        bool confirm;
    } opens[] = {
            {"Open Weblink", 40218, web, Settings(), {"http://www.example.com"}, false},
            {"Open in New Window", 40219, web, Settings(), {"about:blank", "http://www.example.com"}, false},
            {"Open Weblink on e-mail", 40218, mail, Settings(), {"mailto:crew@example.com"}, false},
            {"Open in New Window on e-mail", 40219, mail, Settings(), {}, false},
            {"Open File", 40211, file, Settings(), {kFolder + "\\readme.txt"}, true},
            {"Open File without a file", 40211, emptyFile, Settings(), {}, false},
            {"no link", 40218, none, Settings(), {}, false},
            {"detection off", 40218, web, off, {}, false},
    };
    for (const auto& c : opens) {
        const TLinkCommandDecision d = DecideLinkCommand(c.command, c.link, c.settings);
        EXPECT_EQ(d.act, !c.opens.empty()) << c.what;
        TOpens got;
        for (const TShellOpen& o : d.opens) {
            EXPECT_EQ(o.verb, "open") << c.what;
            EXPECT_EQ(o.show, kShowNormal) << c.what;
            got.push_back(o.file);
        }
        EXPECT_EQ(got, c.opens) << c.what;
        EXPECT_EQ(d.confirmFile, c.confirm) << c.what;
        // The caret width is set only together with an open request, so a command that does
        // nothing leaves it alone.
        EXPECT_EQ(d.caretWidthOne, !c.opens.empty()) << c.what;
        // A command that opens something asks for no copy and no file operation, and the copy
        // cases below ask for no open.
        EXPECT_FALSE(d.clipboard || d.fileOperation) << c.what;
    }

    // The copy is the link's text as it stands: a web link gets no scheme, an e-mail link keeps
    // the mailto: it got when it was classified. Empty text copies nothing, so the clipboard is
    // not overwritten with an empty string.
    const struct {
        TLinkState link;
        TSettings settings;
        bool copies;
        std::string text;
    } copies[] = {
            {web, Settings(), true, "www.example.com"},
            {mail, Settings(), true, "mailto:crew@example.com"},
            {file, Settings(), true, kFolder + "\\readme.txt"},
            {emptyFile, Settings(), false, ""},
            {none, Settings(), false, ""},
            {web, off, false, ""},
    };
    for (const auto& c : copies) {
        const TLinkCommandDecision d = DecideLinkCommand(40223, c.link, c.settings);
        EXPECT_EQ(d.clipboard, c.copies) << c.link.text;
        EXPECT_EQ(d.clipboardText, c.text);
        EXPECT_TRUE(d.opens.empty());
    }

    // The codes do not follow the command numbers: 40212 is 2, 40213 is 5 and 40214 is 4, so one
    // cannot be computed from the other. Codes 0 to 7 need a file link with a path and ask first.
    // Code 8 is for web and e-mail links only and does not ask. An unknown command such as 40299
    // gives nothing.
    const struct {
        int command;
        TLinkState link;
        int code;  // -1: nothing
        bool asks;
    } operations[] = {
            {40217, file, 0, true},   {40221, file, 1, true},        {40212, file, 2, true},   {40222, file, 3, true},
            {40214, file, 4, true},   {40213, file, 5, true},        {40216, file, 6, true},   {40215, file, 7, true},
            {40220, web, 8, false},   {40220, mail, 8, false},       {40213, web, -1, false},  {40216, mail, -1, false},
            {40220, file, -1, false}, {40213, emptyFile, -1, false}, {40213, none, -1, false}, {40299, file, -1, false},
    };
    for (const auto& c : operations) {
        const TLinkCommandDecision d = DecideLinkCommand(c.command, c.link, Settings());
        EXPECT_EQ(d.fileOperation, c.code >= 0) << c.command << " " << c.link.text;
        if (c.code >= 0) {
            EXPECT_EQ(d.fileOperationCode, c.code) << c.command;
            EXPECT_EQ(d.fileOperationAsks, c.asks) << c.command;
        }
    }
}

TEST(LinkRules, ClipboardTextEndsWithItsZero) {
    // The bytes end at the first zero in the text, and exactly one zero follows. "ab\0cd" needs
    // its length of 5 spelled out, or the string would already stop after "ab" and the case would
    // test nothing. Empty text still gives one byte.
    const struct {
        std::string text;
        std::vector<char> bytes;
    } cases[] = {
            {"", {'\0'}},
            {"www.x.org", {'w', 'w', 'w', '.', 'x', '.', 'o', 'r', 'g', '\0'}},
            {std::string("ab\0cd", 5), {'a', 'b', '\0'}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardTextBytes(c.text), c.bytes);
}

namespace {

// How the platform resolves a path's elements: "." stays, ".." goes up (never above
// the drive), and any other element loses its trailing dots and spaces, so that one
// left empty acts as "." and one left ".." goes up.
std::vector<std::string> ResolvedElements(const std::string& path) {
    // Written apart from FileLinkPath on purpose, so that the test below compares two separate
    // ways of resolving a path and not one with itself.
    std::vector<std::string> out;
    size_t start = 0;
    // The comparison includes the size itself, so a path ending in a separator yields one last
    // empty element, which is skipped. After the last element the start is size + 1 and the loop
    // ends.
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        std::string element = path.substr(start, end - start);
        start = end + 1;
        // These two have to be left out of the trimming: it would strip ".." down to nothing, and
        // the step upwards would be lost.
        if (element != "." && element != "..")
            while (!element.empty() && (element.back() == '.' || element.back() == ' ')) element.pop_back();
        if (element.empty() || element == ".") continue;
        if (element == "..") {
            // The first element is the drive, and it stays however many ".." follow.
            if (out.size() > 1) out.pop_back();
            continue;
        }
        out.push_back(element);
    }
    return out;
}

}  // namespace

TEST(LinkRules, NoAcceptedFileLinkResolvesOutsideTheFolder) {
    // Every link of up to seven characters from an alphabet of names, dots, spaces and
    // separators: what is accepted names the same file the platform would open, inside
    // the folder, and is canonical.
    const char alphabet[] = {'a', '.', ' ', '\\', '/'};
    // For C:\art\rel these are "C:", "art" and "rel", so an accepted link must resolve to at least
    // four elements.
    const std::vector<std::string> base = ResolvedElements(kFolder);
    size_t accepted = 0, total = 0;
    std::string rest;
    // All calls share one string: a character is added, the longer links are tried, and the
    // character is taken off again. Each link is checked before it is extended. It is a
    // std::function because the lambda has to call itself.
    std::function<void(int)> walk = [&](int left) {
        if (!rest.empty()) {
            ++total;
            const std::string path = FileLinkPath("file://" + rest, kFolder);
            if (!path.empty()) {
                ++accepted;
                // The raw link is resolved here without the rule's help, which gives the place it
                // would really lead to. The accepted path is compared with that further down.
                const std::vector<std::string> opened = ResolvedElements(kFolder + "\\" + rest);
                // The length is checked first, because std::equal reads as many elements from
                // opened as base has. A failed ASSERT leaves only this call of walk; the caller
                // still takes its character off, so the shared string stays in step.
                ASSERT_GT(opened.size(), base.size()) << rest;
                ASSERT_TRUE(std::equal(base.begin(), base.end(), opened.begin())) << rest;
                ASSERT_EQ(ResolvedElements(path), opened) << rest << " -> " << path;
                // An accepted path must have its "." and ".." elements already worked out, not
                // merely resolve to the right place.
                ASSERT_EQ(path.find("\\.\\"), std::string::npos) << path;
                ASSERT_EQ(path.find("\\..\\"), std::string::npos) << path;
            }
        }
        if (left == 0) return;
        for (char c : alphabet) {
            rest.push_back(c);
            walk(left - 1);
            rest.pop_back();
        }
    };
    walk(7);
    // Five characters in lengths 1 to 7 make 5 + 25 + 125 + 625 + 3125 + 15625 + 78125 = 97655
    // links. The empty one is not counted. A smaller number means that part of the walk was
    // skipped.
    EXPECT_EQ(total, 97655u);
    // A rule that refused everything would pass each check inside the walk, since those run only
    // for accepted links.
    EXPECT_GT(accepted, 1000u) << "the rule must still accept ordinary links";
}

namespace {

// Records what the platform is asked to do, in order.
class TRecordingHost : public TLinkHost {
public:
    explicit TRecordingHost(int answer = kButtonYes) : answer_(answer) {}
    int ShowMessage(const TLinkMessage& m) override {
        // The argument comes last behind a space, so a message without one leaves a trailing
        // space, as in "message 5 10014 ".
        log.push_back("message " + std::to_string(m.kind) + " " + std::to_string(m.textId) + " " + m.argument);
        return answer_;
    }
    void ShellOpen(const TShellOpen& o) override { log.push_back(o.verb + " " + o.file); }
    void ClearHotspotHover() override { log.push_back("clear hover"); }
    void SetCaretWidth(int width) override { log.push_back("caret " + std::to_string(width)); }
    void SetClipboardText(const std::vector<char>& bytes) override {
        // The last byte is taken off the text and reported apart as "ended" or "unended". This
        // needs at least one byte, which ClipboardTextBytes gives even for empty text.
        log.push_back("clipboard " + std::string(bytes.data(), bytes.size() - 1) +
                      (bytes.back() == '\0' ? " ended" : " unended"));
    }
    void RunLinkFileOperation(int code, const std::string& path, bool ask) override {
        log.push_back("file operation " + std::to_string(code) + " " + path + (ask ? " asking" : ""));
    }
    std::vector<std::string> log;

private:
    int answer_;
};

}  // namespace

TEST(LinkRules, ClicksAreCarriedOutInOrder) {
    const std::string readme = kFolder + "\\readme.txt";
    using TLog = std::vector<std::string>;
    // The hover is cleared after the open request and only if there was one. The answer No ends
    // the work after the question, and a missing file leads to its message alone, whatever the
    // answer is.
    const struct {
        const char* what;
        const char* at;
        int answer;
        TLog log;
    } cases[] = {
            {"web link", "www.example", kButtonYes, {"open http://www.example.com", "clear hover"}},
            {"file link answered Yes",
             "file://readme",
             kButtonYes,
             {"message 2 10029 " + readme, "open " + readme, "clear hover"}},
            {"file link answered No", "file://readme", kButtonNo, {"message 2 10029 " + readme}},
            {"missing file", "file://missing", kButtonYes, {"message 5 10014 "}},
            {"plain text", "Plain", kButtonYes, {}},
    };
    for (const auto& c : cases) {
        TTestView view(kDocument);
        TFakeFiles files({readme});
        const int position = view.Find(c.at) + 1;
        view.HoverOver(position);
        TRecordingHost host(c.answer);
        // The decision is made in full before the host is called, so the expected logs show only
        // what CarryOutHotspot does with it.
        CarryOutHotspot(DecideActivateHotspot(view, position, false, Settings(), kFolder, files), host);
        EXPECT_EQ(host.log, c.log) << c.what;
    }
}

TEST(LinkRules, LinkCommandsAreCarriedOutInOrder) {
    const std::string readme = kFolder + "\\readme.txt";
    const TLinkState web{true, false, 1, "www.example.com"};
    const TLinkState file{false, true, 17, readme};
    TSettings noWarn = Settings();
    noWarn.WarnExecFile = false;
    using TLog = std::vector<std::string>;
    // The caret width is set once, after the last open request, even when there are two. Without
    // the warning the file opens although the host would answer No, because it is not asked. Code
    // 8 gets the link's text without a scheme and does not ask. A file command on a web link
    // leaves the log empty.
    const struct {
        const char* what;
        int command;
        TLinkState link;
        TSettings settings;
        int answer;
        TLog log;
    } cases[] = {
            {"Open in New Window",
             40219,
             web,
             Settings(),
             kButtonYes,
             {"open about:blank", "open http://www.example.com", "caret 1"}},
            {"Open File answered Yes",
             40211,
             file,
             Settings(),
             kButtonYes,
             {"message 2 10029 " + readme, "open " + readme, "caret 1"}},
            {"Open File answered No", 40211, file, Settings(), kButtonNo, {"message 2 10029 " + readme}},
            {"Open File without the warning", 40211, file, noWarn, kButtonNo, {"open " + readme, "caret 1"}},
            {"Copy Shortcut (as Text)", 40223, web, Settings(), kButtonYes, {"clipboard www.example.com ended"}},
            {"Delete File", 40213, file, Settings(), kButtonYes, {"file operation 5 " + readme + " asking"}},
            {"internet shortcut", 40220, web, Settings(), kButtonYes, {"file operation 8 www.example.com"}},
            {"Delete on a web link", 40213, web, Settings(), kButtonYes, {}},
    };
    for (const auto& c : cases) {
        TRecordingHost host(c.answer);
        // The same link and settings go into the decision and into carrying it out; whether the
        // file question appears depends on the warning setting.
        CarryOutLinkCommand(DecideLinkCommand(c.command, c.link, c.settings), c.link, c.settings, host);
        EXPECT_EQ(host.log, c.log) << c.what;
    }
}
