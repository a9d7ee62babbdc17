// A document held in memory, as the editing component presents one to its lexers: the text,
// one style byte per position and the lines. Lets the lexers run outside the component.
#ifndef MEMORYDOCUMENT_H
#define MEMORYDOCUMENT_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ILexer.h"

// A fuzzer needs no coverage feedback from the document that stands in for the component's.
#if defined(__clang__)
#define QL_MEMORY_DOCUMENT_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define QL_MEMORY_DOCUMENT_NO_COVERAGE
#endif

namespace QlLexers {

class MemoryDocument : public Scintilla::IDocument {
	std::vector<char> text;
	// The text in one piece with a terminating NUL, as the component gives it, in an allocation
	// of its own so that a read past it is caught by a sanitizer.
	std::unique_ptr<char[]> contiguous;
	std::vector<char> styles;
	std::vector<Sci_Position> lineStarts;
	Sci_Position stylingPos = 0;
	Sci_Position firstStyled = -1;
	Sci_Position lastStyled = -1;
	bool outOfRange = false;
	int codePage = 0;

	Sci_Position Size() const noexcept {
		return static_cast<Sci_Position>(text.size());
	}

	void NoteStyled(Sci_Position from, Sci_Position count) {
		if (from < 0 || count < 0 || from + count > Size()) {
			outOfRange = true;
			return;
		}
		if (count == 0)
			return;
		if (firstStyled < 0 || from < firstStyled)
			firstStyled = from;
		lastStyled = std::max(lastStyled, from + count - 1);
	}

public:
	// Lines end at CR, LF or CR LF, as in the component.
	// Code page 0 is single-byte text (code page 437 in the viewer), 65001 UTF-8.
	QL_MEMORY_DOCUMENT_NO_COVERAGE explicit MemoryDocument(std::string bytes, char initialStyle = 0, int codePage_ = 0) :
		text(bytes.begin(), bytes.end()), contiguous(new char[bytes.size() + 1]), styles(bytes.size(), initialStyle),
		codePage(codePage_) {
		std::memcpy(contiguous.get(), bytes.data(), bytes.size());
		contiguous[bytes.size()] = '\0';
		lineStarts.push_back(0);
		for (Sci_Position i = 0; i < Size(); i++) {
			if (text[i] == '\r' && i + 1 < Size() && text[i + 1] == '\n')
				continue;
			if (text[i] == '\r' || text[i] == '\n')
				lineStarts.push_back(i + 1);
		}
	}

	// ---- what a test looks at

	const std::vector<char> &Styles() const noexcept {
		return styles;
	}
	int Style(Sci_Position position) const {
		return static_cast<unsigned char>(styles.at(position));
	}
	Sci_Position LineCount() const noexcept {
		return static_cast<Sci_Position>(lineStarts.size());
	}
	// True once the lexer asked for text or wrote styles outside the document.
	bool OutOfRange() const noexcept {
		return outOfRange;
	}
	// The positions written since the last ForgetStyled, or -1 when none.
	Sci_Position FirstStyled() const noexcept {
		return firstStyled;
	}
	Sci_Position LastStyled() const noexcept {
		return lastStyled;
	}
	void ForgetStyled() noexcept {
		firstStyled = lastStyled = -1;
	}

	// Colours [start, start + length) the way the component does: the initial style is the
	// style of the byte before the start.
	void Colourise(Scintilla::ILexer5 &lexer, Sci_Position start, Sci_Position length) {
		const int initStyle = (start > 0) ? Style(start - 1) : 0;
		lexer.Lex(start, length, initStyle, this);
	}

	// ---- IDocument

	int SCI_METHOD Version() const override {
		return Scintilla::dvRelease4;
	}
	void SCI_METHOD SetErrorStatus(int) override {
	}
	Sci_Position SCI_METHOD Length() const override {
		return Size();
	}
	void SCI_METHOD GetCharRange(char *buffer, Sci_Position position, Sci_Position lengthRetrieve) const override {
		if (position < 0 || lengthRetrieve < 0 || position + lengthRetrieve > Size()) {
			const_cast<MemoryDocument *>(this)->outOfRange = true;
			std::memset(buffer, ' ', lengthRetrieve > 0 ? static_cast<size_t>(lengthRetrieve) : 0);
			return;
		}
		if (lengthRetrieve > 0)
			std::memcpy(buffer, text.data() + position, static_cast<size_t>(lengthRetrieve));
	}
	char SCI_METHOD StyleAt(Sci_Position position) const override {
		return (position >= 0 && position < Size()) ? styles[position] : 0;
	}
	Sci_Position SCI_METHOD LineFromPosition(Sci_Position position) const override {
		const auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), position);
		return std::max<Sci_Position>(0, (it - lineStarts.begin()) - 1);
	}
	Sci_Position SCI_METHOD LineStart(Sci_Position line) const override {
		if (line <= 0)
			return 0;
		if (line >= LineCount())
			return Size();
		return lineStarts[line];
	}
	int SCI_METHOD GetLevel(Sci_Position) const override {
		return 0x400;
	}
	int SCI_METHOD SetLevel(Sci_Position, int) override {
		return 0x400;
	}
	int SCI_METHOD GetLineState(Sci_Position) const override {
		return 0;
	}
	int SCI_METHOD SetLineState(Sci_Position, int) override {
		return 0;
	}
	void SCI_METHOD StartStyling(Sci_Position position) override {
		stylingPos = position;
	}
	bool SCI_METHOD SetStyleFor(Sci_Position length, char style) override {
		NoteStyled(stylingPos, length);
		if (outOfRange)
			return false;
		std::fill_n(styles.begin() + stylingPos, length, style);
		stylingPos += length;
		return true;
	}
	bool SCI_METHOD SetStyles(Sci_Position length, const char *newStyles) override {
		NoteStyled(stylingPos, length);
		if (outOfRange)
			return false;
		std::copy_n(newStyles, length, styles.begin() + stylingPos);
		stylingPos += length;
		return true;
	}
	void SCI_METHOD DecorationSetCurrentIndicator(int) override {
	}
	void SCI_METHOD DecorationFillRange(Sci_Position, int, Sci_Position) override {
	}
	void SCI_METHOD ChangeLexerState(Sci_Position, Sci_Position) override {
	}
	int SCI_METHOD CodePage() const override {
		return codePage;
	}
	bool SCI_METHOD IsDBCSLeadByte(char) const override {
		return false;
	}
	const char *SCI_METHOD BufferPointer() override {
		return contiguous.get();
	}
	int SCI_METHOD GetLineIndentation(Sci_Position) override {
		return 0;
	}
	Sci_Position SCI_METHOD LineEnd(Sci_Position line) const override {
		if (line < 0)
			return 0;
		if (line >= LineCount() - 1)
			return Size();
		Sci_Position end = lineStarts[line + 1] - 1;
		if (end > 0 && text[end] == '\n' && text[end - 1] == '\r')
			end--;
		return end;
	}
	Sci_Position SCI_METHOD GetRelativePosition(Sci_Position positionStart, Sci_Position characterOffset) const override {
		const Sci_Position position = positionStart + characterOffset;
		return (position < 0 || position > Size()) ? -1 : position;
	}
	int SCI_METHOD GetCharacterAndWidth(Sci_Position position, Sci_Position *pWidth) const override {
		if (pWidth)
			*pWidth = 1;
		return (position >= 0 && position < Size()) ? static_cast<unsigned char>(text[position]) : 0;
	}
};

}

#endif
