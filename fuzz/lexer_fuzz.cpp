// Arbitrary documents through the NFO lexer, as the component runs it: a whole pass, then a pass over a
// stretch from a line start, with the style before it (or any style) as the initial style. The first three
// bytes choose the stretch and the initial style. Every styled byte must take one of the produced styles,
// no byte outside the stretch may change, and the lexer may not read or write outside the document.
#include "MemoryDocument.h"
#include "QlLexers.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A style the lexer never produces, so that a byte it failed to style shows.
constexpr char kUnstyled = 3;

void Check(bool condition) {
    if (!condition) std::abort();
}

Scintilla::ILexer5 &Lexer() {
    static Scintilla::ILexer5 *lexer = CreateQlLexer(QlLexers::SCLEX_NFO);
    return *lexer;
}

void CheckStretch(const QlLexers::MemoryDocument &doc, const std::vector<char> &before, Sci_Position start,
                  Sci_Position end) {
    Check(!doc.OutOfRange());
    for (Sci_Position i = 0; i < doc.Length(); i++) {
        if (i >= start && i < end)
            Check(QlLexers::IsNfoStyle(doc.Style(i)));
        else
            Check(doc.Styles()[i] == before[i]);
    }
    if (doc.FirstStyled() >= 0) Check(doc.FirstStyled() >= start && doc.LastStyled() < end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const unsigned startLine = data[0];
    const unsigned endLine = data[1];
    const unsigned mode = data[2];
    QlLexers::MemoryDocument doc(std::string(reinterpret_cast<const char *>(data) + 3, size - 3), kUnstyled);
    Scintilla::ILexer5 &lexer = Lexer();
    const Sci_Position length = doc.Length();

    if (mode & 1) {
        const std::vector<char> before = doc.Styles();
        doc.Colourise(lexer, 0, length);
        CheckStretch(doc, before, 0, length);
    }
    const Sci_Position first = startLine % doc.LineCount();
    const Sci_Position start = doc.LineStart(first);
    // The stretch ends at a later line start or the document end, or inside a line.
    Sci_Position end = (endLine == 255) ? length : doc.LineStart(first + 1 + endLine % doc.LineCount());
    if (mode & 2) end = start + (end - start) / 2;
    if (end <= start) return 0;

    const std::vector<char> before = doc.Styles();
    doc.ForgetStyled();
    if (mode & 4) {
        // Any initial style, as a host that kept other styles might hand in.
        lexer.Lex(start, end - start, static_cast<int>(mode >> 3), &doc);
    } else {
        doc.Colourise(lexer, start, end - start);
    }
    CheckStretch(doc, before, start, end);
    return 0;
}
