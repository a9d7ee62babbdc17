// The NFO lexer and the plain lexer over an in-memory document: the style of every byte for
// tables of inputs, stretch starts and real NFO files, in code page 437 and in UTF-8.
#include "MemoryDocument.h"
#include "QlLexers.h"
#include "Scintilla.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using QlLexers::MemoryDocument;

namespace {

struct ReleaseLexer {
    void operator()(Scintilla::ILexer5* lexer) const { lexer->Release(); }
};
using LexerPtr = std::unique_ptr<Scintilla::ILexer5, ReleaseLexer>;

LexerPtr MakeLexer(int identifier) { return LexerPtr(CreateQlLexer(identifier)); }

// A style the lexer never wrote shows as '?': documents start with style 3, which the NFO
// lexer does not produce.
constexpr char kUnstyled = 3;

// One letter per style, so that a row's expected styles line up under its bytes.
char StyleLetter(int style) {
    switch (style) {
    case 0:
        return '.';
    case 1:
        return 'W';
    case 2:
        return 'E';
    case 4:
        return 'B';
    case 5:
        return 'C';
    case 6:
        return '1';
    case 7:
        return '2';
    case 8:
        return '3';
    case 11:
        return 'S';
    case 12:
        return 'X';
    case 13:
        return 'L';
    case 14:
        return 'Y';
    case 15:
        return 'A';
    case 17:
        return 'F';
    }
    return '?';
}

std::string Letters(const MemoryDocument& doc, Sci_Position from = 0, Sci_Position to = -1) {
    if (to < 0) to = doc.Length();
    std::string letters;
    for (Sci_Position i = from; i < to; i++) letters += StyleLetter(doc.Style(i));
    return letters;
}

std::string LexWhole(const std::string& text) {
    MemoryDocument doc(text, kUnstyled);
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    doc.Colourise(*lexer, 0, doc.Length());
    EXPECT_FALSE(doc.OutOfRange());
    return Letters(doc);
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

std::string ReadCorpusFile(const std::string& name) {
    std::ifstream in(std::string(QL_CORPUS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct StyleRow {
    const char* what;
    std::string text;
    std::string styles;
};

void ExpectRows(const std::vector<StyleRow>& rows) {
    for (const StyleRow& row : rows) {
        ASSERT_EQ(row.text.size(), row.styles.size()) << "bad row: " << row.what;
        EXPECT_EQ(LexWhole(row.text), row.styles) << row.what;
    }
}

// Letters: . default, W web, E e-mail, B [ ] tag, C channel, 1 2 3 shades, S solid,
// X special set 1, L line, Y special set 2, A << >> block, F file link.

TEST(NfoLexer, BlocksShadesAndFrames) {
    ExpectRows({
            {"eleven solid blocks are eleven one-byte runs", Repeat("\xDB", 11), Repeat("S", 11)},
            {"three light shades", "\xB0\xB0\xB0", "111"},
            {"medium and dark shades between letters",
             "a\xB1"
             "b\xB2"
             "c",
             ".2.3."},
            {"a double frame line", "\xC9\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xBB", Repeat("L", 11)},
            {"183 is in the first special set, not a line", "\xBA\xB7\xBA", "LXL"},
            {"dots 248-250 are lines, 254 is solid", "\xF8\xF9\xFA\xFE", "LLLS"},
            {"NUL is plain", std::string("a\0b", 3), "..."},
    });
}

// The style of a byte's class in code page 437, 0 for a byte of no class.
int ClassStyleOf(int b) {
    static const std::vector<int> special1 = {127, 128, 130, 131, 132, 133, 134, 135, 136, 137, 138,
                                              139, 140, 142, 145, 146, 147, 148, 149, 150, 151, 152,
                                              153, 154, 155, 156, 160, 164, 169, 174, 183};
    static const std::vector<int> special2 = {129, 141, 143, 144, 157, 240, 244, 245};
    auto in = [](const std::vector<int>& set, int v) { return std::find(set.begin(), set.end(), v) != set.end(); };
    if (b >= 176 && b <= 178) return 6 + (b - 176);
    if (in(special1, b)) return 12;
    if ((b >= 179 && b <= 218) || (b >= 248 && b <= 250)) return 13;
    if ((b >= 219 && b <= 223) || b == 254) return 11;
    if (in(special2, b)) return 14;
    return 0;
}

// Every byte from 127 up, alone between spaces, takes its class style.
TEST(NfoLexer, ByteClassesOfTheHighHalf) {
    for (int b = 127; b < 256; b++) {
        const std::string text = std::string(" ") + static_cast<char>(b) + " ";
        EXPECT_EQ(LexWhole(text), std::string(".") + StyleLetter(ClassStyleOf(b)) + ".") << "byte " << b;
    }
}

TEST(NfoLexer, EmailAddresses) {
    ExpectRows({
            {"mailto: and an address to the line end", "mailto:me@host.com\r\n", Repeat("E", 18) + ".."},
            {"an address alone", "  me@host.com", ".." + Repeat("E", 11)},
            {"last label of one letter", "me@host.c", "........."},
            {"last label of two letters", "me@host.de", Repeat("E", 10)},
            {"last label of four letters", "me@host.info", Repeat("E", 12)},
            {"last label of five letters", "me@host.email", Repeat(".", 13)},
            {"two dots in the local part: the run starts after them", "a..bc@host.com", "..." + Repeat("E", 11)},
            {"an address followed by a dot", "me@host.com. Next", Repeat("E", 11) + "......"},
            {"a second @ rejects, the address behind it is found", "a@b@c.com", ".." + Repeat("E", 7)},
            {"two dots in the domain reject", "me@host..com", Repeat(".", 12)},
            {"no alphanumeric after the @", "me@.com", "......."},
            {"a line end in the local part rejects in after-prefix mode", "mailto:x\r\nme@host.com", Repeat(".", 21)},
            {"an @ after a space is no address", " @cd.org", "........"},
            {"an address inside a tag returns to the tag", "[x ab@cd.org y]", "BBB" + Repeat("E", 9) + "BBB"},
    });
}

TEST(NfoLexer, WebLinks) {
    ExpectRows({
            {"a web link running into an @: the name stays a web link", "http://host.com/name@domain.org",
             Repeat("W", 20) + Repeat("E", 11)},
            {"a web link ending in a dot", "www.host.com. Next", Repeat("W", 12) + "......"},
            {"a web prefix followed by a space is no link", "www. host", Repeat(".", 9)},
            {"a web prefix glued to a letter", "xwww.host.com", "." + Repeat("W", 12)},
            {"prefixes match in any case", "WWW.Host.Com/a?b=c", Repeat("W", 18)},
            {"a later prefix of the list", "gopher://x.y z", Repeat("W", 12) + ".."},
            {"ftp. and ftps://", "ftp.x.org ftps://y", Repeat("W", 9) + "." + Repeat("W", 8)},
            {"quoted: a space continues, the quote ends", "\"http://a b/c\" x", "." + Repeat("W", 12) + "..."},
            {"a block byte ends a web link",
             "www.a\xDB"
             "b",
             "WWWWWS."},
    });
}

TEST(NfoLexer, FileLinks) {
    ExpectRows({
            {"quoted, with a space and the closing quote", "\"file://my dir/a.zip\"", "." + Repeat("F", 19) + "."},
            {"unquoted, it stops before the space", "file://my dir/a.zip", Repeat("F", 9) + Repeat(".", 10)},
            {"tabs and high bytes continue an unquoted link",
             "file://a\tb\xDB"
             "c d",
             Repeat("F", 12) + ".."},
            {"unclosed quote: ends before the first space after the last //", "\"file://a/b c\r\nnext\r\n",
             "." + Repeat("F", 10) + Repeat(".", 10)},
            {"unclosed quote with a drive letter: the ':' is passed, the run ends at the space",
             "\"file://C:\\My Documents\\x.txt\r\nNext line\r\n", "." + Repeat("F", 12) + Repeat(".", 29)},
            {"unclosed quote: the retreat stops at the last //, not at the prefix's", "\"file://a b//c d\nx",
             "." + Repeat("F", 13) + "...."},
            {"unclosed quote and no space: the run takes in the line end up to the stretch end",
             "\"file://C:\\x.txt\r\nabc", "." + Repeat("F", 20)},
    });
}

TEST(NfoLexer, ChannelsAndBracketTags) {
    ExpectRows({
            {"a channel of letters, digits and -", "#chan-1 x", Repeat("C", 7) + ".."},
            {"# and a space is no channel", "# x", "..."},
            {"# and - is no channel", "#-x", "..."},
            {"a channel inside a tag returns to the tag", "[#chan x]", "BCCCCCBBB"},
            {"the sample line", "    [find more at: www.quartzloom.example ...]",
             "...." + Repeat("B", 15) + Repeat("W", 22) + Repeat("B", 5)},
            {"an unclosed [ leaves its line in style 0", "a [tag b\r\nc", Repeat(".", 11)},
            {"byte 130 inside a tag",
             "[a\x82"
             "b]",
             "BBXBB"},
            {"NUL inside a tag colours nothing; the ] colours the run", std::string("[ab\0c]", 6), "BBBBBB"},
            {"NUL inside a tag: the next run start colours the text before it 0", std::string("[a\0b www.x.com c]", 17),
             "....." + Repeat("W", 9) + "BBB"},
            {"NUL inside a tag: a second [ opens a new tag", std::string("[a\0b[c]", 7), "....BBB"},
            {">> inside a tag", "[a>>b]", "AAAABB"},
    });
}

TEST(NfoLexer, AngleBlocks) {
    ExpectRows({
            {"a block holding a tag on one line", "<< word [tag] word >> x",
             Repeat("A", 8) + Repeat("B", 5) + Repeat("A", 8) + ".."},
            {"a block over two lines", "<< word\r\nmore >>\r\n", Repeat(".", 9) + Repeat("A", 7) + ".."},
            {"<<< opens nothing", "<<<x>>", "......"},
            {"<<-- opens nothing", "<<--x>>", "......."},
            {"<< after a letter opens at its first <", "a<<b>>", ".AAAAA"},
            {"<< inside a tag abandons the tag", "[a << b >> c]", "BBB" + Repeat("A", 7) + "..."},
            {"a tag inside a block returns to the block", "<< [t] x >>", "AAABBBAAAAA"},
            // Each line end of an open block gives its line's open run style 0, and the
            // block goes on after it, line after line.
            {"a block over lines that end in class bytes and a lone CR", "<< a\xDB\r\n\xB0 b\xB1\rc\n>> d",
             "AAAAS..1AA2...AA.."},
            {"lines of class bytes and empty lines inside a block", "<<\xDB\xDB\n\xDB\n\n x\r\r\n>>\n", "AASS.S.......AA."},
            {"a tag open at a line end inside a block", "<< [a\r\nb] c\r\nd >>", "AAA" + Repeat(".", 10) + "AAAA"},
            {"a link and a channel that end at line ends inside a block", "<< a.b www.x.com\r\n#chan\ny >>",
             Repeat("A", 7) + Repeat("W", 9) + ".." + Repeat("C", 5) + ".AAAA"},
            {"NUL inside a block: its line still ends in style 0, and the block goes on",
             std::string("<< a\0b\nc\xDB\r\nd >>", 15), Repeat(".", 7) + "AS..AAAA"},
    });
}

// Accepted addresses whose run ends at or before the '@' that found them: lexing goes on,
// and meeting that '@' again in the same mode counts as a rejection.
TEST(NfoLexer, EmailRunsThatStopBeforeTheirAtSign) {
    ExpectRows({
            {"a domain without a dot", "x.yz@host rest", "EEEE" + Repeat(".", 10)},
            {"a later address on the line is still found", "a.bc@host x@y.com",
             "EEEE" + Repeat(".", 6) + Repeat("E", 7)},
            {"after-prefix start at a space, run stopped by a '!'", "mailto:x a!bcdefg@hi.com",
             Repeat(".", 9) + "E" + Repeat(".", 14)},
            {"a start found after the '@' ends its run at once", " ._@xyz rest", "....E......."},
    });
    // Many of them in a row, several lines long, still finish.
    const std::string line = "x.yz@host mailto:q a!bcdefg@hi.com a.b@cdef ";
    const std::string styles = LexWhole(Repeat(line + "\r\n", 200));
    EXPECT_EQ(styles.find('?'), std::string::npos);
}

// A pass that starts at a later line start, with the style of the byte before, gives the
// styles of a whole pass when no state but the style crosses the line start.
TEST(NfoLexer, StretchesStartingAtLineStarts) {
    const std::string text =
            "\xDB\xDB\xB0 \xC9\xCD\xBB\r\n"
            "mailto:me@host.com and me@host.de\r\n"
            "http://host.com/name@domain.org www.a.b. \r\n"
            "\"file://my dir/a.zip\" file://x y\r\n"
            "#chan-1 [find more at: www.x.org ...]\r\n"
            "<< one [tag] two >> [a\x82"
            "b] x.yz@host\r\n"
            "a [unclosed\n"
            "lone CR\r"
            "last line";
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    MemoryDocument whole(text, kUnstyled);
    whole.Colourise(*lexer, 0, whole.Length());
    const std::string expected = Letters(whole);
    ASSERT_EQ(expected.find('?'), std::string::npos);

    for (Sci_Position line = 1; line < whole.LineCount(); line++) {
        const Sci_Position start = whole.LineStart(line);
        const Sci_Position next = whole.LineStart(line + 1);
        MemoryDocument doc(text, kUnstyled);
        doc.Colourise(*lexer, 0, start);
        doc.Colourise(*lexer, start, next - start);
        EXPECT_EQ(Letters(doc, 0, next), expected.substr(0, next)) << "line " << line;
        EXPECT_EQ(doc.FirstStyled(), 0);
        EXPECT_EQ(doc.LastStyled(), next - 1) << "a pass writes only its stretch";
        EXPECT_EQ(Letters(doc, next), Repeat("?", static_cast<int>(text.size() - next)));
    }
}

// A pass remembers nothing but styles: an angle block open across its start is not continued.
TEST(NfoLexer, AngleBlockIsForgottenAtAStretchStart) {
    const std::string text = "<< a\r\nb >> c\r\n";
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    MemoryDocument doc(text, kUnstyled);
    doc.Colourise(*lexer, 0, doc.Length());
    EXPECT_EQ(Letters(doc), "......AAAA....");
    doc.Colourise(*lexer, 6, doc.Length() - 6);
    EXPECT_EQ(Letters(doc), "..............");
}

struct CorpusEntry {
    std::string name;
    std::string encoding;
};

// The files the corpus index names, with their encodings.
std::vector<CorpusEntry> CorpusEntries() {
    std::ifstream index(std::string(QL_CORPUS_DIR) + "/INDEX.tsv");
    std::vector<CorpusEntry> entries;
    std::string line;
    std::getline(index, line);
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        std::vector<std::string> field(6);
        for (std::string& f : field) std::getline(fields, f, '\t');
        entries.push_back({field[0], field[5]});
    }
    return entries;
}

std::vector<std::string> CorpusFileNames() {
    std::vector<std::string> names;
    for (const CorpusEntry& entry : CorpusEntries()) names.push_back(entry.name);
    return names;
}

// Every corpus file, whole and then resumed at every tenth line start as the component does
// after a scroll, takes produced styles only.
TEST(NfoLexer, CorpusFilesResumedAtLineStarts) {
    const std::vector<std::string> names = CorpusFileNames();
    EXPECT_GE(names.size(), 10u);
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    for (const std::string& name : names) {
        MemoryDocument doc(ReadCorpusFile(name), kUnstyled);
        ASSERT_GT(doc.Length(), 0) << name;
        doc.Colourise(*lexer, 0, doc.Length());
        for (Sci_Position line = 1; line < doc.LineCount(); line += 10) {
            const Sci_Position start = doc.LineStart(line);
            if (start < doc.Length()) doc.Colourise(*lexer, start, doc.Length() - start);
        }
        EXPECT_FALSE(doc.OutOfRange()) << name;
        for (Sci_Position i = 0; i < doc.Length(); i++)
            ASSERT_TRUE(QlLexers::IsNfoStyle(doc.Style(i))) << name << " at " << i;
    }
}

TEST(NfoLexer, CorpusFilesAreStyledThroughout) {
    struct Probe {
        const char* file;
        const char* text;
        char style;
    };
    const Probe probes[] = {
            {"sceners-evc.nfo", "evc_viper@hotmail.com", 'E'},
            {"sceners-evc.nfo", "http://kickme.to/evc", 'W'},
            {"sceners-ucf2000.nfo", "#UCF2000", 'C'},
            {"sceners-ucf2000.nfo", "www.UCF2000.com", 'W'},
            {"dcnfo-gen-ad.nfo", "#GeNiuS", 'C'},
            {"dcnfo-alp-zone.nfo", "\xDB\xDB", 'S'},
            {"dcnfo-dol-rrrr.nfo", "", 0},
            {"sceners-pdm-file_id.diz", "", 0},
            {"airparrot-readme.nfo", "\xC9\xCD", 'L'},
    };
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    for (const Probe& probe : probes) {
        const std::string text = ReadCorpusFile(probe.file);
        ASSERT_FALSE(text.empty()) << probe.file;
        MemoryDocument doc(text, kUnstyled);
        doc.Colourise(*lexer, 0, doc.Length());
        EXPECT_FALSE(doc.OutOfRange()) << probe.file;
        for (Sci_Position i = 0; i < doc.Length(); i++) {
            ASSERT_TRUE(QlLexers::IsNfoStyle(doc.Style(i))) << probe.file << " at " << i;
        }
        if (*probe.text) {
            const size_t at = text.find(probe.text);
            ASSERT_NE(at, std::string::npos) << probe.file << ": " << probe.text;
            const size_t n = std::char_traits<char>::length(probe.text);
            EXPECT_EQ(Letters(doc, at, at + n), std::string(n, probe.style)) << probe.file << ": " << probe.text;
        }
    }
}

TEST(QlLexers, FactoryAndRegistration) {
    LexerPtr nfo = MakeLexer(79);
    EXPECT_EQ(nfo->GetIdentifier(), 79);
    EXPECT_STREQ(nfo->GetName(), "NFO_or_DIZScheme");
    EXPECT_EQ(nfo->Version(), Scintilla::lvRelease5);
    EXPECT_STREQ(nfo->DescribeWordListSets(), "key1\nkey2\nkey3\nkey4");
    for (int identifier : {1, 0, 3, 78, 80, -1}) {
        LexerPtr plain = MakeLexer(identifier);
        EXPECT_EQ(plain->GetIdentifier(), 1) << identifier;
        EXPECT_STREQ(plain->GetName(), "Defaultscheme") << identifier;
    }
    for (int identifier : {79, 1}) {
        LexerPtr lexer = MakeLexer(identifier);
        EXPECT_EQ(lexer->WordListSet(0, "http www"), -1);
        EXPECT_EQ(lexer->WordListSet(3, "x"), -1);
        EXPECT_EQ(lexer->PropertySet("fold", "1"), -1);
        EXPECT_STREQ(lexer->PropertyNames(), "");
        EXPECT_STREQ(lexer->PropertyGet("fold"), "");
    }
}

TEST(QlLexers, PlainLexerStylesItsStretchZeroAndNothingElse) {
    const std::string text = "\xDB www.host.com me@host.com\r\n[tag] #chan\r\n";
    LexerPtr plain = MakeLexer(1);
    MemoryDocument doc(text, kUnstyled);
    doc.Colourise(*plain, 5, 10);
    EXPECT_EQ(Letters(doc), Repeat("?", 5) + Repeat(".", 10) + Repeat("?", static_cast<int>(text.size()) - 15));
    doc.Colourise(*plain, 0, doc.Length());
    EXPECT_EQ(Letters(doc), Repeat(".", static_cast<int>(text.size())));
    plain->Fold(0, doc.Length(), 0, &doc);
    EXPECT_FALSE(doc.OutOfRange());
}

// The initial style is the run the pass continues: masked to five bits, and a style the
// lexer never produces starts it in the default style.
TEST(NfoLexer, InitialStyleContinuesItsRun) {
    struct Row {
        int initStyle;
        const char* styles;
    };
    const Row rows[] = {
            {3 + 32, "...S"},
            {QlLexers::SCE_NFO_IRCCHANNEL + 32, "CC.S"},
            {QlLexers::SCE_NFO_WEBLINK + 32, "WW.S"},
            {QlLexers::SCE_NFO_EMAIL, "EE.S"},
            {QlLexers::SCE_NFO_FILELINK, "FF.S"},
            {16, "...S"},
            // A class run covers one byte: the first byte of the pass is not in it.
            {QlLexers::SCE_NFO_SOLID, "...S"},
    };
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    for (const Row& row : rows) {
        MemoryDocument doc("ab \xDB", kUnstyled);
        lexer->Lex(0, doc.Length(), row.initStyle, &doc);
        EXPECT_EQ(Letters(doc), row.styles) << "initial style " << row.initStyle;
    }
}

// A stretch that ends inside a run colours the run through its last byte and nothing after.
TEST(NfoLexer, StretchEndCutsARun) {
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    MemoryDocument doc("www.abc.org", kUnstyled);
    doc.Colourise(*lexer, 0, 6);
    EXPECT_EQ(Letters(doc), "WWWWWW?????");
}

// The lexer reads the document through a window and writes styles through a buffer. Lines
// that carry no state to the next, shifted by one byte each over a document many windows
// long, must each take the styles they take alone, whatever the window boundary cuts.
TEST(NfoLexer, LongDocumentsStyleEveryLineAsAlone) {
    const std::vector<std::string> lines = {
            "\xDB\xDB\xB0\xB1\xB2 \xC9\xCD\xBB [tag \x82] #chan-1 www.host.com/a?b=c \"file://a b/c\"",
            "mailto:me@host.com and me@host.de, x.yz@host, a..bc@host.info. <<block [t] x>> \xDF\xDC",
            "  http://host.com/name@domain.org  the fish went to telnet and gopher pages \xFE\xFA",
    };
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    std::vector<std::string> alone;
    for (const std::string& line : lines) alone.push_back(LexWhole(line + "\r\n"));

    std::string text;
    std::string expected;
    for (int i = 0; text.size() < 200000; i++) {
        const std::string pad(i % 61, ' ');
        const size_t which = i % lines.size();
        text += pad + lines[which] + "\r\n";
        expected += Repeat(".", static_cast<int>(pad.size())) + alone[which];
    }
    MemoryDocument doc(text, kUnstyled);
    doc.Colourise(*lexer, 0, doc.Length());
    ASSERT_FALSE(doc.OutOfRange());
    ASSERT_EQ(Letters(doc), expected);

    // Passes from line starts spread over the document, each to the end.
    for (Sci_Position line = 1; line < doc.LineCount(); line += 397) {
        const Sci_Position start = doc.LineStart(line);
        doc.Colourise(*lexer, start, doc.Length() - start);
        EXPECT_EQ(Letters(doc), expected) << "pass from line " << line;
    }
    EXPECT_FALSE(doc.OutOfRange());
}

// A line shorter than the sixteen bytes the search for signs takes at a time is searched by
// the plain loop; inside a long document the same bytes are searched sixteen at a time, and
// each separator, sign and class byte falls at every offset of such a step from one line to
// the next. Each line styles in the document as it does alone.
TEST(NfoLexer, ShortLinesStyleInLongDocumentsAsAlone) {
    const std::vector<std::string> lines = {
            "www.a.com",         "WWW.A.COM x",       "ftp.x.org",          "ftps.x",
            "e.g. http:",        "see:http://a",      "HTTPS://a",          "news://x y",
            "a.w.x ftp://q",     "x:y p:q s.t",       "... ::: .:.",        "o.k. x:y",
            "file://c:/a",       "me@host.de",        "a.b@c.org.",         "#chan #-x",
            "[a] [b",            "<<a>> >>",          "\xDB.\xB0:\xB1w.", "\xC4www.x\xC4",
            "\xDBhttp://x\xDB", "p\xDB.s\xB0:",     "a\r.b",             "gopher:x",           "prospero:y",
    };
    for (const std::string& line : lines) ASSERT_LT(line.size() + 2, 16u) << line;
    std::vector<std::string> alone;
    for (const std::string& line : lines) alone.push_back(LexWhole(line + "\r\n"));
    // Paddings of spaces, dots (which act nowhere here) and class bytes, of every length
    // up to two blocks of the search.
    const std::string pads[] = {" ", ".", "\xDB", "\xB0 "};
    std::string text;
    std::string expected;
    for (size_t i = 0; i < 40 * lines.size(); i++) {
        const std::string& padUnit = pads[(i / lines.size()) % 4];
        std::string pad;
        for (size_t n = 0; n < (i * 7) % 33; n++) pad += padUnit;
        const std::string padLine = pad + "\r\n";
        text += padLine + lines[i % lines.size()] + "\r\n";
        expected += LexWhole(padLine) + alone[i % lines.size()];
    }
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    MemoryDocument doc(text, kUnstyled);
    doc.Colourise(*lexer, 0, doc.Length());
    ASSERT_FALSE(doc.OutOfRange());
    const std::string got = Letters(doc);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t at = 0; at < got.size(); at++) {
        const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        ASSERT_EQ(got[at], expected[at]) << "at " << at << " in line \""
                                         << text.substr(lineStart + 1, text.find('\r', at) - lineStart - 1) << "\"";
    }
}

// The backward searches may reach far behind the cursor: back over a long local part, and
// back to the last // of an unclosed quoted file link on a long line.
TEST(NfoLexer, LongLookBackReachesItsStart) {
    const std::string local(40000, 'a');
    EXPECT_EQ(LexWhole(" " + local + "@host.com "), "." + Repeat("E", 40009) + ".");
    const std::string path(40000, 'x');
    EXPECT_EQ(LexWhole("\"file://" + path + "//a b c\r\nnext"), "." + Repeat("F", 40010) + Repeat(".", 10));
}

// ---- UTF-8 documents

// Code page 437 text in UTF-8 as the system's converter gives it (bytes below 128 unchanged).
std::string Utf8FromCp437(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP437");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(bytes.size() * 3 + 1, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = &out[0];
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &to, &outLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The byte lengths of the characters of well-formed UTF-8 text.
std::vector<size_t> CharacterLengths(const std::string& utf8) {
    std::vector<size_t> lengths;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t n = (lead < 0x80) ? 1 : (lead < 0xE0) ? 2 : (lead < 0xF0) ? 3 : 4;
        lengths.push_back(n);
        i += n;
    }
    return lengths;
}

// Well-formed UTF-8 text in code page 437: each character as its byte there, and a character
// code page 437 has not as byte 168, which no rule acts on.
std::string Cp437FromUtf8(const std::string& utf8) {
    iconv_t cd = iconv_open("CP437", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out;
    size_t at = 0;
    for (const size_t n : CharacterLengths(utf8)) {
        std::string one = utf8.substr(at, n);
        at += n;
        char* in = &one[0];
        size_t inLeft = one.size();
        char b = 0;
        char* to = &b;
        size_t outLeft = 1;
        const bool converted = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1) && outLeft == 0;
        out += converted ? b : '\xA8';
    }
    iconv_close(cd);
    return out;
}

// One letter per character of a UTF-8 document, '!' where the bytes of a character differ.
std::string LettersPerCharacter(const MemoryDocument& doc, const std::string& utf8) {
    const std::string perByte = Letters(doc);
    std::string letters;
    size_t at = 0;
    for (const size_t n : CharacterLengths(utf8)) {
        const std::string bytes = perByte.substr(at, n);
        letters += (bytes == std::string(n, bytes[0])) ? bytes[0] : '!';
        at += n;
    }
    return letters;
}

std::string LexUtf8(const std::string& text) {
    MemoryDocument doc(text, kUnstyled, SC_CP_UTF8);
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    doc.Colourise(*lexer, 0, doc.Length());
    EXPECT_FALSE(doc.OutOfRange());
    return Letters(doc);
}

// Rows whose styles are given one letter per character, each letter standing for all the
// bytes of its character.
void ExpectUtf8Rows(const std::vector<StyleRow>& rows) {
    for (const StyleRow& row : rows) {
        const std::vector<size_t> lengths = CharacterLengths(row.text);
        ASSERT_EQ(lengths.size(), row.styles.size()) << "bad row: " << row.what;
        std::string perByte;
        for (size_t i = 0; i < lengths.size(); i++) perByte += std::string(lengths[i], row.styles[i]);
        EXPECT_EQ(LexUtf8(row.text), perByte) << row.what;
    }
}

// Each character of code page 437's high half, alone between spaces, takes on all its bytes
// the style of its byte's class; byte 127 as the house sign and as the control character.
TEST(NfoLexerUtf8, EveryByteClassThroughItsCharacter) {
    for (int b = 128; b < 256; b++) {
        const std::string character = Utf8FromCp437(std::string(1, static_cast<char>(b)));
        ASSERT_GE(character.size(), 2u) << "byte " << b;
        EXPECT_EQ(LexUtf8(" " + character + " "),
                  "." + std::string(character.size(), StyleLetter(ClassStyleOf(b))) + ".")
                << "byte " << b << " as " << character;
    }
    EXPECT_EQ(LexUtf8(" \u2302 \x7F "), ".XXX.X.");
}

TEST(NfoLexerUtf8, CharactersAndBytesOutsideTheClasses) {
    ExpectUtf8Rows({
            {"solid, light shade, double line", "\u2588\u2591\u2550", "S1L"},
            {"eleven solid blocks", Repeat("\u2588", 11), Repeat("S", 11)},
            {"a double frame line", "\u2554\u2550\u2550\u2566\u2550\u2557", "LLLLLL"},
            {"183 as its character is in the first special set", "\u2551\u2556\u2551", "LXL"},
            {"dots and the square", "\u00B0\u2219\u00B7\u25A0", "LLLS"},
            {"letters of both special sets", "\u00E9\u00FC\u2261", "XYY"},
            {"characters code page 437 has not", "\u201C\u20AC\u2014\U0001F600\uFEFF", "....."},
    });
    // Bytes that are no character: a continuation byte alone is no shade or special set, and
    // broken sequences style byte by byte in the style around them.
    const std::vector<StyleRow> rows = {
            {"lone continuation bytes",
             "a\xB0\x94\xB1\xDB"
             "b",
             "......"},
            {"a sequence cut short", "\xE2\x96 \xE2\x96\x88", "...SSS"},
            {"an overlong form", "\xC0\xB0\xE0\x82\xB0", "....."},
            {"a surrogate", "\xED\xA0\x80", "..."},
            {"bytes F5 and up", "\xF5\x80\x80\x80\xFF", "....."},
            {"a block after a broken sequence inside a tag", "[\xE2\x96\xE2\x96\x88]", "BBBSSSB"},
    };
    for (const StyleRow& row : rows) {
        ASSERT_EQ(row.text.size(), row.styles.size()) << "bad row: " << row.what;
        EXPECT_EQ(LexUtf8(row.text), row.styles) << row.what;
    }
}

TEST(NfoLexerUtf8, LinksTagsAndBlocksAmongMultiByteCharacters) {
    ExpectUtf8Rows({
            {"a web link between blocks", "\u2588http://host.com\u2588", "S" + Repeat("W", 15) + "S"},
            {"curly quotes around a web link are no quotes", "\u201Cwww.a.com b\u201D", "." + Repeat("W", 9) + "..."},
            {"a web link ends at a letter beyond ASCII", "www.h\u00F3st.com", "WWWWW" + Repeat(".", 7)},
            {"an address between letters beyond ASCII", "\u00F3 me@host.com \u00F3", ".." + Repeat("E", 11) + ".."},
            {"an address right after a multi-byte character", "\u2550me@host.de", "L" + Repeat("E", 10)},
            {"mailto: and an address after a frame", "\u2551 mailto:me@host.com\u2551", "L." + Repeat("E", 18) + "L"},
            {"last label of five letters is rejected", "\u00F3me@host.email", Repeat(".", 14)},
            {"a channel ends at a multi-byte character", "#chan\u00F3 #x\u2588", "CCCCC..CCS"},
            {"a tag holding a block and a letter of special set 1", "[\u00F3 tag \u2588 \u00E9]", "BBBBBBBSBXB"},
            {"an unclosed [ before a block: the block ends the tag's run", "[\u00F3 \u2588\n\u2588", "BBBS.S"},
            {"a block holding a tag and a solid block", "<< \u00F3 [t] \u2588 >> x", "AAAAABBBASAAA.."},
            {"a block over two lines", "<< \u00F3\r\n\u2550 >>\r\n", "......LAAA.."},
            {"a quoted file link holding a space and letters beyond ASCII", "\"file://dir \u00F3/a.zip\"",
             "." + Repeat("F", 18) + "."},
            {"an unquoted file link takes blocks in", "file://a\u00F3\u2588 x", Repeat("F", 10) + ".."},
            {"an unclosed quoted file link ends after the last //", "\"file://a\u00F3/a b\u2588\r\nx",
             "." + Repeat("F", 11) + "..S..."},
    });
}

// In UTF-8, every rule counts characters where it counts bytes in code page 437: the look-backs
// of the e-mail rules and the offsets of the end test give the same result for the same text.
TEST(NfoLexerUtf8, LookBacksCountCharacters) {
    const std::vector<std::string> texts = {
            "._\u00F3a@b. x",
            "\u00F3\u00F3.a@b.c",
            "x \u2588.\u00F3@ab.cd",
            "mailto:\u00F3 me@host.com",
            "mailto:x\u00F3me@host.com",
            "a.\u00F3..bc@host.com",
            "ab@c\u00F3.de x@y.org",
            "\"file://a\u00F3//\u00F3 b\u00F3\r\nc d",
            "<<\u00F3<< x >>\u00F3>>",
    };
    for (const std::string& text : texts) {
        MemoryDocument utf8(text, kUnstyled, SC_CP_UTF8);
        LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
        utf8.Colourise(*lexer, 0, utf8.Length());
        EXPECT_EQ(LettersPerCharacter(utf8, text), LexWhole(Cp437FromUtf8(text))) << text;
    }
}

// Each file of the corpus in UTF-8 and in code page 437 takes the same style per character,
// whole and resumed at every seventh line start.
TEST(NfoLexerUtf8, CorpusFilesStyleAsTheirCodePage437Text) {
    const std::vector<CorpusEntry> entries = CorpusEntries();
    ASSERT_GE(entries.size(), 10u);
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    int utf8Files = 0;
    for (const CorpusEntry& entry : entries) {
        const std::string bytes = ReadCorpusFile(entry.name);
        const bool isUtf8 = entry.encoding.compare(0, 5, "UTF-8") == 0;
        utf8Files += isUtf8;
        const std::string utf8 = isUtf8 ? bytes : Utf8FromCp437(bytes);
        const std::string cp437 = isUtf8 ? Cp437FromUtf8(bytes) : bytes;
        MemoryDocument single(cp437, kUnstyled);
        MemoryDocument unicode(utf8, kUnstyled, SC_CP_UTF8);
        ASSERT_EQ(single.LineCount(), unicode.LineCount()) << entry.name;
        single.Colourise(*lexer, 0, single.Length());
        unicode.Colourise(*lexer, 0, unicode.Length());
        ASSERT_EQ(LettersPerCharacter(unicode, utf8), Letters(single)) << entry.name;
        for (Sci_Position line = 1; line < single.LineCount(); line += 7) {
            single.Colourise(*lexer, single.LineStart(line), single.Length() - single.LineStart(line));
            unicode.Colourise(*lexer, unicode.LineStart(line), unicode.Length() - unicode.LineStart(line));
        }
        EXPECT_EQ(LettersPerCharacter(unicode, utf8), Letters(single)) << entry.name << ", resumed";
        EXPECT_FALSE(unicode.OutOfRange()) << entry.name;
    }
    EXPECT_EQ(utf8Files, 2);
    // The blocks of a UTF-8 file of the corpus are blocks, on all their bytes.
    const std::string dustland = ReadCorpusFile("dustland-readme.nfo");
    MemoryDocument doc(dustland, kUnstyled, SC_CP_UTF8);
    doc.Colourise(*lexer, 0, doc.Length());
    for (const auto& [character, style] :
         {std::pair<const char*, char>{"\u2588", 'S'}, {"\u2593", '3'}, {"\u2592", '2'}, {"\u2591", '1'}}) {
        const size_t at = dustland.find(character);
        ASSERT_NE(at, std::string::npos) << character;
        EXPECT_EQ(Letters(doc, at, at + 3), std::string(3, style)) << character;
    }
}

// Long UTF-8 documents cross the reading and styling windows inside characters.
TEST(NfoLexerUtf8, LongDocumentsStyleEveryLineAsAlone) {
    const std::vector<std::string> lines = {
            "\u2588\u2588\u2591\u2592\u2593 \u2554\u2550\u2557 [tag \u00E9] #chan-1 www.host.com/a?b=c \"file://a "
            "b/c\"",
            "mailto:me@host.com and \u00F3 me@host.de, x.yz@host \u201C <<block [t] x>> \u2580\u2584",
            "  http://host.com/name@domain.org \U0001F600 the fish went to gopher pages \u25A0\u00B7",
    };
    std::vector<std::string> alone;
    for (const std::string& line : lines) alone.push_back(LexUtf8(line + "\r\n"));
    std::string text;
    std::string expected;
    for (int i = 0; text.size() < 200000; i++) {
        const std::string pad(i % 61, ' ');
        const size_t which = i % lines.size();
        text += pad + lines[which] + "\r\n";
        expected += Repeat(".", static_cast<int>(pad.size())) + alone[which];
    }
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    MemoryDocument doc(text, kUnstyled, SC_CP_UTF8);
    doc.Colourise(*lexer, 0, doc.Length());
    ASSERT_FALSE(doc.OutOfRange());
    ASSERT_EQ(Letters(doc), expected);
    for (Sci_Position line = 1; line < doc.LineCount(); line += 397) {
        const Sci_Position start = doc.LineStart(line);
        doc.Colourise(*lexer, start, doc.Length() - start);
        EXPECT_EQ(Letters(doc), expected) << "pass from line " << line;
    }
    // A long local part behind the address, in characters beyond ASCII before it.
    const std::string local(40000, 'a');
    EXPECT_EQ(LexUtf8("\u00F3" + local + "@host.com "), ".." + Repeat("E", 40009) + ".");
}

// A pass that ends inside a character styles its bytes up to the end and nothing after.
TEST(NfoLexerUtf8, StretchEndInsideACharacter) {
    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    MemoryDocument doc("a\u2588\u2588b", kUnstyled, SC_CP_UTF8);
    doc.Colourise(*lexer, 0, 3);
    EXPECT_EQ(Letters(doc), ".SS?????");
    EXPECT_EQ(doc.LastStyled(), 2);
    doc.Colourise(*lexer, 0, doc.Length());
    EXPECT_EQ(Letters(doc), ".SSSSSS.");
}

// Text of the common characters is read, and its styles spread over its bytes, a block of
// bytes at a time; other characters and broken sequences are read one by one. Long documents
// of all of them mixed, the multi-byte characters at every offset of the blocks and across the
// reading and styling windows, take per character the styles of the same text in code page
// 437, where each byte that is no character is a byte no rule acts on.
TEST(NfoLexerUtf8, BlockReadingAgreesWithTheSameTextInCodePage437) {
    struct Unit {
        const char* utf8;
        const char* cp437;
        std::vector<size_t> lengths;
    };
    const Unit units[] = {
            {" ", " ", {1}},
            {"  ", "  ", {1, 1}},
            {"a", "a", {1}},
            {"x.y", "x.y", {1, 1, 1}},
            {"w", "w", {1}},
            {".", ".", {1}},
            {":", ":", {1}},
            {"@", "@", {1}},
            {"www.h.com ", "www.h.com ", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
            {"\u2588", "\xDB", {3}},
            {"\u2588\u2588\u2588\u2588\u2588", "\xDB\xDB\xDB\xDB\xDB", {3, 3, 3, 3, 3}},
            {"\u2591", "\xB0", {3}},
            {"\u2550", "\xCD", {3}},
            {"\u2580", "\xDF", {3}},
            {"\u25A0", "\xFE", {3}},
            {"\u2219", "\xF9", {3}},
            {"\u2261", "\xF0", {3}},
            {"\u2302", "\x7F", {3}},
            {"\u00E9", "\x82", {2}},
            {"\u00B7", "\xFA", {2}},
            {"\u00FC", "\x81", {2}},
            {"\u00A0", "\xFF", {2}},
            {"\u03B1", "\xE0", {2}},
            {"\u201C", "\xFF", {3}},
            {"\U0001F600", "\xFF", {4}},
            {"\x80", "\xFF", {1}},
            {"\xB0\x94", "\xFF\xFF", {1, 1}},
            {"\xE2\x96 ", "\xFF\xFF ", {1, 1, 1}},
            {"\xC3 ", "\xFF ", {1, 1}},
            {"\xE2\x94\x80\x80", "\xC4\xFF", {3, 1}},
            {"[t]", "[t]", {1, 1, 1}},
            {"#c", "#c", {1, 1}},
            {"\r\n", "\r\n", {1, 1}},
    };
    // Long runs of one unit fill whole blocks with it; short ones mix.
    std::string utf8;
    std::string cp437;
    std::vector<size_t> lengths;
    unsigned seed = 1;
    while (cp437.size() < 80000) {
        seed = seed * 1103515245u + 12345u;
        const Unit& unit = units[(seed >> 16) % (sizeof(units) / sizeof(units[0]))];
        const int times = ((seed >> 8) % 16 == 0) ? 1 + static_cast<int>((seed >> 20) % 40) : 1;
        for (int n = 0; n < times; n++) {
            utf8 += unit.utf8;
            cp437 += unit.cp437;
            lengths.insert(lengths.end(), unit.lengths.begin(), unit.lengths.end());
        }
        if ((seed >> 4) % 29 == 0) {
            utf8 += "\r\n";
            cp437 += "\r\n";
            lengths.insert(lengths.end(), {1, 1});
        }
    }
    ASSERT_EQ(cp437.size(), lengths.size());
    const std::string perCharacter = LexWhole(cp437);
    std::string expected;
    for (size_t i = 0; i < lengths.size(); i++) expected += std::string(lengths[i], perCharacter[i]);
    ASSERT_EQ(expected.size(), utf8.size());

    LexerPtr lexer = MakeLexer(QlLexers::SCLEX_NFO);
    MemoryDocument doc(utf8, kUnstyled, SC_CP_UTF8);
    doc.Colourise(*lexer, 0, doc.Length());
    ASSERT_FALSE(doc.OutOfRange());
    ASSERT_EQ(Letters(doc), expected);
    // Passes from line starts, to the end and over a few lines.
    MemoryDocument single(cp437, kUnstyled);
    single.Colourise(*lexer, 0, single.Length());
    ASSERT_EQ(single.LineCount(), doc.LineCount());
    for (Sci_Position line = 1; line < doc.LineCount(); line += 37) {
        const Sci_Position start = doc.LineStart(line);
        const Sci_Position end = (line % 2) ? doc.Length() : doc.LineStart(line + 5);
        doc.Colourise(*lexer, start, end - start);
        const Sci_Position singleStart = single.LineStart(line);
        const Sci_Position singleEnd = (line % 2) ? single.Length() : single.LineStart(line + 5);
        single.Colourise(*lexer, singleStart, singleEnd - singleStart);
        const std::string now = Letters(single);
        std::string nowExpected;
        for (size_t i = 0; i < lengths.size(); i++) nowExpected += std::string(lengths[i], now[i]);
        ASSERT_EQ(Letters(doc), nowExpected) << "pass from line " << line;
    }
    EXPECT_FALSE(doc.OutOfRange());
}

}  // namespace
