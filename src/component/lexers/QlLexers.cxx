// The plain lexer (every byte style 0) and the factory that picks a lexer by identifier.
// Neither lexer folds, reads a keyword list or has a property.

#include <cassert>
#include <cstddef>
#include <algorithm>
#include <string>
#include <string_view>

#include "ILexer.h"
#include "Scintilla.h"

#include "LexAccessor.h"
#include "DefaultLexer.h"

#include "QlLexers.h"

using namespace Lexilla;

namespace {

class LexerPlain : public DefaultLexer {
public:
	LexerPlain() : DefaultLexer("Defaultscheme", QlLexers::SCLEX_PLAIN) {}

	const char *SCI_METHOD PropertyGet(const char *) override {
		return "";
	}

	void SCI_METHOD Lex(Sci_PositionU startPos, Sci_Position length, int, Scintilla::IDocument *pAccess) override {
		LexAccessor styler(pAccess);
		const Sci_Position start = static_cast<Sci_Position>(startPos);
		const Sci_Position end = std::min(start + length, styler.Length());
		if (start < 0 || end <= start)
			return;
		styler.StartAt(startPos);
		styler.StartSegment(startPos);
		styler.ColourTo(end - 1, QlLexers::SCE_NFO_DEFAULT);
		styler.Flush();
	}
};

}

Scintilla::ILexer5 *CreateQlLexer(int identifier) {
	if (identifier == QlLexers::SCLEX_NFO)
		return QlLexers::CreateNfoLexer();
	return new LexerPlain();
}
