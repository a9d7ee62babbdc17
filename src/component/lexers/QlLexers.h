// Lexers carried by the editing component: the NFO lexer (identifier 79) and the plain lexer (identifier 1).
#ifndef QLLEXERS_H
#define QLLEXERS_H

#include "ILexer.h"

namespace QlLexers {

// Kept in a namespace: src/schemes/SchemeModel.h has its own global SCLEX_NFO.
constexpr int SCLEX_NFO = 79;
constexpr int SCLEX_PLAIN = 1;
// Styles 0-31; the initial style handed to a pass is masked with this.
constexpr int STYLE_BITS = 5;
constexpr int STYLE_MASK = (1 << STYLE_BITS) - 1;

constexpr int SCE_NFO_DEFAULT = 0;
constexpr int SCE_NFO_WEBLINK = 1;
constexpr int SCE_NFO_EMAIL = 2;
constexpr int SCE_NFO_EXTENDED1 = 4;
constexpr int SCE_NFO_IRCCHANNEL = 5;
constexpr int SCE_NFO_BLOCK1 = 6;
constexpr int SCE_NFO_BLOCK2 = 7;
constexpr int SCE_NFO_BLOCK3 = 8;
constexpr int SCE_NFO_SOLID = 11;
constexpr int SCE_NFO_SPECIAL1 = 12;
constexpr int SCE_NFO_LINE = 13;
constexpr int SCE_NFO_SPECIAL2 = 14;
constexpr int SCE_NFO_EXTENDED2 = 15;
constexpr int SCE_NFO_FILELINK = 17;

// The fourteen styles the NFO lexer gives to bytes; every other number is never produced.
constexpr bool IsNfoStyle(int style) noexcept {
	switch (style) {
	case SCE_NFO_DEFAULT: case SCE_NFO_WEBLINK: case SCE_NFO_EMAIL: case SCE_NFO_EXTENDED1:
	case SCE_NFO_IRCCHANNEL: case SCE_NFO_BLOCK1: case SCE_NFO_BLOCK2: case SCE_NFO_BLOCK3:
	case SCE_NFO_SOLID: case SCE_NFO_SPECIAL1: case SCE_NFO_LINE: case SCE_NFO_SPECIAL2:
	case SCE_NFO_EXTENDED2: case SCE_NFO_FILELINK:
		return true;
	default:
		return false;
	}
}

// The NFO lexer itself; CreateQlLexer is the entry the component uses.
Scintilla::ILexer5 *CreateNfoLexer();

}

// A new lexer object, owned by the caller (hand it to SCI_SETILEXER, which releases it).
// 79 gives the NFO lexer; 1 and every other identifier give the plain lexer.
Scintilla::ILexer5 *CreateQlLexer(int identifier);

#endif
