// Arbitrary documents through the NFO lexer, as the component runs it: a whole pass, then a pass over a
// stretch from a line start, with the style before it (or any style) as the initial style. Every styled
// byte must take one of the produced styles, no byte outside the stretch may change, and the lexer may
// not read or write outside the document.
//
// The bytes are lexed as a code page 437 document and then either as a UTF-8 document as they are
// (mostly broken UTF-8), or converted to UTF-8 character by character, where every character must take
// the style its byte takes in the code page 437 document, on all its bytes.
//
// Input: the first line's index, the last line's index (255: to the end), a mode, an initial style, then
// the document. Mode bits: 1 a whole pass first, 2 the stretch ends inside a line, 4 the stretch starts
// with the given initial style instead of the style before it, 8 the UTF-8 document is the converted text.
#include "MemoryDocument.h"
#include "QlLexers.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The checks need no coverage feedback of their own: without it the fuzzer spends its time in the lexer.
#if defined(__clang__)
#define NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define NO_COVERAGE
#endif

namespace {

// A style the lexer never produces, so that a byte it failed to style shows.
constexpr char kUnstyled = 3;
constexpr int kUtf8 = 65001;

void Check(bool condition) {
    if (!condition) std::abort();
}

Scintilla::ILexer5& Lexer() {
    static Scintilla::ILexer5* lexer = CreateQlLexer(QlLexers::SCLEX_NFO);
    return *lexer;
}

// Each code page 437 byte in UTF-8, as the system's converter gives it.
const std::array<std::string, 256>& Utf8OfByte() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        iconv_t cd = iconv_open("UTF-8", "CP437");
        Check(cd != reinterpret_cast<iconv_t>(-1));
        for (int b = 0; b < 256; b++) {
            char in[1] = {static_cast<char>(b)};
            char out[8];
            char *from = in, *to = out;
            size_t inLeft = 1, outLeft = sizeof out;
            Check(iconv(cd, &from, &inLeft, &to, &outLeft) != static_cast<size_t>(-1));
            t[b].assign(out, to);
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

struct Stretch {
    Sci_Position start;
    Sci_Position end;
};

NO_COVERAGE void CheckStretch(const QlLexers::MemoryDocument& doc, const std::vector<char>& before, Stretch stretch) {
    Check(!doc.OutOfRange());
    const std::vector<char>& styles = doc.Styles();
    for (Sci_Position i = 0; i < doc.Length(); i++) {
        if (i >= stretch.start && i < stretch.end)
            Check(QlLexers::IsNfoStyle(static_cast<unsigned char>(styles[i])));
        else
            Check(styles[i] == before[i]);
    }
    if (doc.FirstStyled() >= 0) Check(doc.FirstStyled() >= stretch.start && doc.LastStyled() < stretch.end);
}

struct Plan {
    unsigned startLine;
    unsigned endLine;
    unsigned mode;
    int initStyle;
};

// The stretch of the plan in a document: from a line start to a later line start or the document end,
// or halfway there; in characters when charStart maps characters to bytes.
Stretch StretchOf(const QlLexers::MemoryDocument& doc, const Plan& plan) {
    const Sci_Position first = plan.startLine % doc.LineCount();
    const Sci_Position start = doc.LineStart(first);
    Sci_Position end = (plan.endLine == 255) ? doc.Length() : doc.LineStart(first + 1 + plan.endLine % doc.LineCount());
    if (plan.mode & 2) end = start + (end - start) / 2;
    return {start, end};
}

void LexStretch(QlLexers::MemoryDocument& doc, const Plan& plan, Stretch stretch) {
    if (stretch.end <= stretch.start) return;
    const std::vector<char> before = doc.Styles();
    doc.ForgetStyled();
    if (plan.mode & 4) {
        // Any initial style, as a host that kept other styles might hand in.
        Lexer().Lex(stretch.start, stretch.end - stretch.start, plan.initStyle, &doc);
    } else {
        doc.Colourise(Lexer(), stretch.start, stretch.end - stretch.start);
    }
    CheckStretch(doc, before, stretch);
}

void LexWhole(QlLexers::MemoryDocument& doc) {
    const std::vector<char> before = doc.Styles();
    doc.ForgetStyled();
    doc.Colourise(Lexer(), 0, doc.Length());
    CheckStretch(doc, before, {0, doc.Length()});
}

// Every character of the UTF-8 document has on each of its bytes the style of its byte in the code page
// 437 one.
NO_COVERAGE void CheckSameStyles(const QlLexers::MemoryDocument& single, const QlLexers::MemoryDocument& unicode,
                                 const std::vector<Sci_Position>& charStart) {
    for (Sci_Position i = 0; i < single.Length(); i++) {
        const char style = single.Styles()[i];
        for (Sci_Position b = charStart[i]; b < charStart[i + 1]; b++) Check(unicode.Styles()[b] == style);
    }
}

NO_COVERAGE void Convert(const std::string& bytes, std::string& utf8, std::vector<Sci_Position>& charStart) {
    const std::array<std::string, 256>& table = Utf8OfByte();
    charStart.resize(bytes.size() + 1);
    utf8.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); i++) {
        charStart[i] = static_cast<Sci_Position>(utf8.size());
        utf8 += table[static_cast<unsigned char>(bytes[i])];
    }
    charStart[bytes.size()] = static_cast<Sci_Position>(utf8.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const Plan plan = {data[0], data[1], data[2], data[3]};
    const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);

    QlLexers::MemoryDocument single(bytes, kUnstyled);
    if (plan.mode & 1) LexWhole(single);
    const Stretch stretch = StretchOf(single, plan);

    if (!(plan.mode & 8)) {
        LexStretch(single, plan, stretch);
        // The same bytes read as UTF-8.
        QlLexers::MemoryDocument unicode(bytes, kUnstyled, kUtf8);
        if (plan.mode & 1) LexWhole(unicode);
        LexStretch(unicode, plan, StretchOf(unicode, plan));
        return 0;
    }

    // The same text converted to UTF-8: same lines, same styles per character.
    std::string utf8;
    std::vector<Sci_Position> charStart;
    Convert(bytes, utf8, charStart);
    QlLexers::MemoryDocument unicode(utf8, kUnstyled, kUtf8);
    Check(unicode.LineCount() == single.LineCount());
    if (plan.mode & 1) {
        LexWhole(unicode);
        CheckSameStyles(single, unicode, charStart);
    }
    LexStretch(single, plan, stretch);
    LexStretch(unicode, plan, {charStart[stretch.start], charStart[stretch.end]});
    CheckSameStyles(single, unicode, charStart);
    return 0;
}
