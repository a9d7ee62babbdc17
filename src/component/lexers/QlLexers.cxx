// The plain lexer (every byte style 0) and the factory that picks a lexer by identifier.
// Folding and properties are left out: neither lexer has a fold function or reads a property.

#include <cassert>
#include <cstddef>
#include <string>
#include <map>

#include "ILexer.h"
#include "Scintilla.h"

#include "PropSetSimple.h"
#include "WordList.h"
#include "LexAccessor.h"
#include "Accessor.h"
#include "LexerModule.h"
#include "LexerBase.h"
#include "LexerSimple.h"

#include "QlLexers.h"

using namespace Lexilla;

namespace {

void ColourisePlainDoc(Sci_PositionU startPos, Sci_Position length, int, WordList *[], Accessor &styler) {
	styler.StartAt(startPos);
	styler.StartSegment(startPos);
	if (length > 0)
		styler.ColourTo(startPos + length - 1, QlLexers::SCE_NFO_DEFAULT);
}

const LexerModule lmPlain(QlLexers::SCLEX_PLAIN, ColourisePlainDoc, "Defaultscheme");

}

#ifdef QL_HAVE_NFO_LEXER
extern const LexerModule lmNFO;
#endif

Scintilla::ILexer5 *CreateQlLexer(int identifier) {
#ifdef QL_HAVE_NFO_LEXER
	if (identifier == QlLexers::SCLEX_NFO)
		return lmNFO.Create();
#else
	(void)identifier;
#endif
	return lmPlain.Create();
}
