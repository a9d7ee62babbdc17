// Lexer for NFO and DIZ text art in code page 437 or UTF-8: shades, solid blocks, box lines and
// two special sets by character, web, e-mail and file links, IRC channels, and [ ] and << >> tags.
// A UTF-8 document is lexed as the same text in code page 437 would be: each character is read
// as its code page 437 byte and its style goes to all its bytes.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "ILexer.h"
#include "Scintilla.h"

#include "LexAccessor.h"
#include "DefaultLexer.h"

#include "QlLexers.h"
#include "common/Sse2.h"

#if defined(QL_HAS_SSE2_PATH)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

using namespace Lexilla;
using namespace QlLexers;

namespace {

// ---- Byte classes ----------------------------------------------------------------

struct ByteClass {
	int first;
	int last;
	int style;
};

// In the order the classes are tested: a byte takes the first class that holds it, which
// puts 183 into the first special set rather than among the box lines.
constexpr ByteClass kByteClasses[] = {
	{176, 176, SCE_NFO_BLOCK1}, {177, 177, SCE_NFO_BLOCK2}, {178, 178, SCE_NFO_BLOCK3},
	{127, 128, SCE_NFO_SPECIAL1}, {130, 140, SCE_NFO_SPECIAL1}, {142, 142, SCE_NFO_SPECIAL1},
	{145, 156, SCE_NFO_SPECIAL1}, {160, 160, SCE_NFO_SPECIAL1}, {164, 164, SCE_NFO_SPECIAL1},
	{169, 169, SCE_NFO_SPECIAL1}, {174, 174, SCE_NFO_SPECIAL1}, {183, 183, SCE_NFO_SPECIAL1},
	{179, 218, SCE_NFO_LINE}, {248, 250, SCE_NFO_LINE},
	{219, 223, SCE_NFO_SOLID}, {254, 254, SCE_NFO_SOLID},
	{129, 129, SCE_NFO_SPECIAL2}, {141, 141, SCE_NFO_SPECIAL2}, {143, 144, SCE_NFO_SPECIAL2},
	{157, 157, SCE_NFO_SPECIAL2}, {240, 240, SCE_NFO_SPECIAL2}, {244, 245, SCE_NFO_SPECIAL2},
};

constexpr std::array<unsigned char, 256> MakeClassStyles() {
	std::array<unsigned char, 256> styles{};
	for (const ByteClass &cls : kByteClasses) {
		for (int b = cls.first; b <= cls.last; b++) {
			if (styles[b] == 0)
				styles[b] = static_cast<unsigned char>(cls.style);
		}
	}
	return styles;
}

// Style of a byte's class; 0 for a byte outside every class.
constexpr std::array<unsigned char, 256> kClassStyle = MakeClassStyles();

// ---- Character tests ---------------------------------------------------------------

enum CharFlag : unsigned char {
	kAlnum = 1,
	kUrl = 2,
	kChannel = 4,
	kLocal = 8,
	kEmail = 16,
};

// Tried in this order; the first that matches starts the web link.
constexpr const char *kWebPrefixes[] = {
	"http://", "https://", "www.", "snews://", "news://", "ftp.", "ftps.", "ftp://", "ftps://",
	"wais://", "telnet://", "prospero://", "nntp://", "gopher://",
};

constexpr const char *kOtherPrefixes[] = {"file://", "mailto:"};

constexpr char kAlnumChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

constexpr void Mark(std::array<unsigned char, 256> &flags, const char *members, unsigned char flag) {
	for (; *members; members++)
		flags[static_cast<unsigned char>(*members)] |= flag;
}

constexpr std::array<unsigned char, 256> MakeCharFlags() {
	std::array<unsigned char, 256> flags{};
	Mark(flags, kAlnumChars, kAlnum | kUrl | kChannel | kLocal | kEmail);
	Mark(flags, "_-=:/?%&$#;~+.", kUrl);
	Mark(flags, "-", kChannel);
	Mark(flags, "_-.", kLocal);
	Mark(flags, "_@-.", kEmail);
	return flags;
}

constexpr std::array<unsigned char, 256> kCharFlags = MakeCharFlags();

// Where a byte can make a rule act. Most of a document is letters and spaces that no rule acts
// on, and a pass skips them with one table lookup per byte. Every web, file and mail prefix holds
// a ':' or a '.', so a pass looks for those rather than for the prefixes' first letters, which
// are frequent in any text; from the separator it looks back to where a prefix would begin.
enum ByteFlag : unsigned char {
	// Styles 0, 4 and 15 with any outer state: the link check and the tags' run rules.
	kActsInTags = 1,
	// Style 0 outside every tag, where line ends, '>', ']' and NUL change nothing.
	kActsInPlain = 2,
	// The first separator of a prefix.
	kSeparator = 4,
	// A letter that begins a prefix.
	kPrefixLetter = 8,
	// Bytes other than class bytes that act, in the two situations (kActsInTags << 4 and
	// kActsInPlain << 4).
	kSignInTags = 16,
	kSignInPlain = 32,
	kClassByte = 64,
};

constexpr std::array<unsigned char, 256> MakeByteFlags() {
	constexpr unsigned char kAlways = kActsInTags | kActsInPlain;
	std::array<unsigned char, 256> flags{};
	for (int b = 0; b < 256; b++) {
		if (kClassStyle[b] != 0)
			flags[b] |= kAlways | kClassByte;
	}
	// '#' and '@' act before an alphanumeric byte, '<' before another.
	for (const int b : {'#', '@', '<', '['})
		flags[b] |= kAlways;
	flags[':'] |= kAlways | kSeparator;
	flags['.'] |= kAlways | kSeparator;
	// Line ends close or carry tags (the CR of a CR LF pair is none); '>' and ']' close them;
	// NUL ends a tag's style.
	for (const int b : {'\n', '\r', '>', ']', '\0'})
		flags[b] |= kActsInTags;
	for (int b = 0; b < 256; b++) {
		if (kClassStyle[b] == 0)
			flags[b] |= static_cast<unsigned char>((flags[b] & (kActsInTags | kActsInPlain)) << 4);
	}
	for (const char *prefix : kWebPrefixes) {
		flags[static_cast<unsigned char>(prefix[0])] |= kPrefixLetter;
		flags[static_cast<unsigned char>(prefix[0] - 'a' + 'A')] |= kPrefixLetter;
	}
	for (const char *prefix : kOtherPrefixes) {
		flags[static_cast<unsigned char>(prefix[0])] |= kPrefixLetter;
		flags[static_cast<unsigned char>(prefix[0] - 'a' + 'A')] |= kPrefixLetter;
	}
	return flags;
}

constexpr std::array<unsigned char, 256> kByteFlags = MakeByteFlags();

// For each outer style (0, 4, 15 in this order), the style a byte takes where class bytes lie
// around it in a run that no other rule acts on: its class's, or the outer style.
constexpr std::array<std::array<unsigned char, 256>, 3> MakeClassOrOuter() {
	std::array<std::array<unsigned char, 256>, 3> tables{};
	const int outers[3] = {SCE_NFO_DEFAULT, SCE_NFO_EXTENDED1, SCE_NFO_EXTENDED2};
	for (int i = 0; i < 3; i++) {
		for (int b = 0; b < 256; b++)
			tables[i][b] = static_cast<unsigned char>(kClassStyle[b] ? kClassStyle[b] : outers[i]);
	}
	return tables;
}

constexpr std::array<std::array<unsigned char, 256>, 3> kClassOrOuter = MakeClassOrOuter();

// A prefix by the offset of its first separator from its start.
struct SeparatedPrefix {
	const char *prefix;
	int offset;
};

constexpr int SeparatorOffset(const char *prefix) {
	int i = 0;
	while (prefix[i] != ':' && prefix[i] != '.')
		i++;
	return i;
}

constexpr int kPrefixCount = sizeof(kWebPrefixes) / sizeof(kWebPrefixes[0]) + sizeof(kOtherPrefixes) / sizeof(kOtherPrefixes[0]);

constexpr std::array<SeparatedPrefix, kPrefixCount> MakeSeparatedPrefixes() {
	std::array<SeparatedPrefix, kPrefixCount> prefixes{};
	int n = 0;
	for (const char *prefix : kWebPrefixes)
		prefixes[n++] = {prefix, SeparatorOffset(prefix)};
	for (const char *prefix : kOtherPrefixes)
		prefixes[n++] = {prefix, SeparatorOffset(prefix)};
	return prefixes;
}

constexpr std::array<SeparatedPrefix, kPrefixCount> kSeparatedPrefixes = MakeSeparatedPrefixes();

// For a separator (0 for ':', 1 for '.') and the lower-case byte before it, the prefixes that
// can end there, as bits of their index in kSeparatedPrefixes: the dots and colons of ASCII
// art are mostly preceded by other dots and colons.
using PrefixEnds = std::array<std::array<unsigned, 256>, 2>;

constexpr PrefixEnds MakePrefixEnds() {
	PrefixEnds ends{};
	for (int i = 0; i < kPrefixCount; i++) {
		const SeparatedPrefix &candidate = kSeparatedPrefixes[i];
		const int which = candidate.prefix[candidate.offset] == ':' ? 0 : 1;
		ends[which][static_cast<unsigned char>(candidate.prefix[candidate.offset - 1])] |= 1u << i;
	}
	return ends;
}

constexpr PrefixEnds kPrefixEnds = MakePrefixEnds();

// The letters before the first separators of the prefixes, in lower case.
constexpr char kPrefixEndLetters[] = "eoprstw";

constexpr bool PrefixEndLettersComplete() {
	for (int which = 0; which < 2; which++) {
		for (int b = 0; b < 256; b++) {
			if (kPrefixEnds[which][b] == 0)
				continue;
			bool listed = false;
			for (const char *letter = kPrefixEndLetters; *letter; letter++)
				listed = listed || *letter == b;
			if (!listed)
				return false;
		}
	}
	return true;
}

static_assert(PrefixEndLettersComplete(), "a prefix ends in a letter that the search for separators passes over");

constexpr int kWebPrefixCount = sizeof(kWebPrefixes) / sizeof(kWebPrefixes[0]);

// For each lower-case first letter, the web prefixes that begin with it, as bits of their
// index in kWebPrefixes: a letter is tried only against its own prefixes.
constexpr std::array<unsigned, 256> MakePrefixesByLetter() {
	std::array<unsigned, 256> masks{};
	for (int i = 0; i < kWebPrefixCount; i++)
		masks[static_cast<unsigned char>(kWebPrefixes[i][0])] |= 1u << i;
	return masks;
}

constexpr std::array<unsigned, 256> kPrefixesByLetter = MakePrefixesByLetter();

constexpr Sci_Position kNone = -1;


}

namespace {

// ---- Characters of a UTF-8 document ------------------------------------------------

// The code page 437 characters from 128 up, by their code page 437 byte.
constexpr unsigned short kCp437High[128] = {
	0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
	0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
	0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
	0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
	0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
	0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
	0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
	0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The house glyph of byte 127.
constexpr unsigned kHouse = 0x2302;

// What a character outside code page 437 (or a byte that is no character) reads as: a byte
// of no class that fails every character test, as the letters and signs of the high half do.
constexpr unsigned char kOtherCharacter = 0xFF;

// Code page 437 bytes of the characters U+0080-U+00FF and U+2500-U+25FF, where the block,
// shade and line characters lie; 0 where the character has none.
struct Cp437Pages {
	std::array<unsigned char, 256> latin{};
	std::array<unsigned char, 256> boxes{};
};

constexpr Cp437Pages MakeCp437Pages() {
	Cp437Pages pages{};
	for (int i = 0; i < 128; i++) {
		const unsigned code = kCp437High[i];
		if (code < 0x100)
			pages.latin[code] = static_cast<unsigned char>(128 + i);
		else if (code >= 0x2500 && code < 0x2600)
			pages.boxes[code - 0x2500] = static_cast<unsigned char>(128 + i);
	}
	return pages;
}

constexpr Cp437Pages kCp437Pages = MakeCp437Pages();

// The byte a lexer pass reads for a character above U+007F.
static constexpr unsigned char Cp437ByteOf(unsigned code) noexcept {
	if (code < 0x100) {
		const unsigned char b = kCp437Pages.latin[code];
		return b ? b : kOtherCharacter;
	}
	if (code >= 0x2500 && code < 0x2600) {
		const unsigned char b = kCp437Pages.boxes[code - 0x2500];
		return b ? b : kOtherCharacter;
	}
	if (code == kHouse)
		return 127;
	for (int i = 0; i < 128; i++) {
		if (kCp437High[i] == code)
			return static_cast<unsigned char>(128 + i);
	}
	return kOtherCharacter;
}

static inline bool IsContinuationByte(unsigned char b) noexcept {
	return (b & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at s, of which n bytes are at hand (at least 1),
// and the character it encodes. A byte that begins none is a character of its own.
static int Utf8Sequence(const unsigned char *s, Sci_Position n, unsigned &code) noexcept {
	const unsigned lead = s[0];
	if (lead < 0x80) {
		code = lead;
		return 1;
	}
	int length;
	unsigned low = 0x80, high = 0xBF;
	if (lead >= 0xC2 && lead <= 0xDF) {
		length = 2;
		code = lead & 0x1F;
	} else if (lead >= 0xE0 && lead <= 0xEF) {
		length = 3;
		code = lead & 0x0F;
		if (lead == 0xE0)
			low = 0xA0;
		else if (lead == 0xED)
			high = 0x9F;
	} else if (lead >= 0xF0 && lead <= 0xF4) {
		length = 4;
		code = lead & 0x07;
		if (lead == 0xF0)
			low = 0x90;
		else if (lead == 0xF4)
			high = 0x8F;
	} else {
		code = lead;
		return 1;
	}
	if (n < length) {
		code = lead;
		return 1;
	}
	for (int i = 1; i < length; i++) {
		const unsigned b = s[i];
		if (b < low || b > high) {
			code = lead;
			return 1;
		}
		low = 0x80;
		high = 0xBF;
		code = code << 6 | (b & 0x3F);
	}
	return length;
}

static int OtherCharacterAt(const unsigned char *s, Sci_Position n, unsigned char &read) noexcept {
	unsigned code;
	const int length = Utf8Sequence(s, n, code);
	read = (length == 1) ? kOtherCharacter : Cp437ByteOf(code);
	return length;
}

// The character at s, of which n bytes are at hand (at least 1): its length, and the byte it
// is read as. The block, shade and line characters take a short way.
static inline __attribute__((always_inline)) int CharacterAt(const unsigned char *s, Sci_Position n, unsigned char &read) noexcept {
	if (s[0] < 0x80) {
		read = s[0];
		return 1;
	}
	if (s[0] == 0xE2 && n >= 3 && s[1] >= 0x94 && s[1] <= 0x97 && IsContinuationByte(s[2])) {
		const unsigned char b = kCp437Pages.boxes[(s[1] - 0x94) << 6 | (s[2] & 0x3F)];
		read = b ? b : kOtherCharacter;
		return 3;
	}
	return OtherCharacterAt(s, n, read);
}

#if defined(QL_HAS_SSE2_PATH)
// The bytes read for U+0080-U+00FF and for U+2000-U+2FFF (the block, shade, line and most
// sign characters of code page 437), by the code less the first.
constexpr std::array<unsigned char, 128> MakeLatinReads() {
	std::array<unsigned char, 128> reads{};
	for (unsigned i = 0; i < 128; i++)
		reads[i] = Cp437ByteOf(0x80 + i);
	return reads;
}

constexpr std::array<unsigned char, 4096> MakeSignReads() {
	std::array<unsigned char, 4096> reads{};
	for (unsigned i = 0; i < 4096; i++)
		reads[i] = Cp437ByteOf(0x2000 + i);
	return reads;
}

// For each set of the eight bytes of a word (a bit each), the places of its bytes in order,
// as a shuffle gathers them, and their number.
struct Gathers {
	uint64_t order[256];
	unsigned char count[256];
};

constexpr Gathers MakeGathers() {
	Gathers gathers{};
	for (unsigned mask = 0; mask < 256; mask++) {
		uint64_t order = 0;
		unsigned n = 0;
		for (unsigned bit = 0; bit < 8; bit++) {
			if (mask & (1u << bit))
				order |= static_cast<uint64_t>(bit) << (8 * n++);
		}
		gathers.order[mask] = order;
		gathers.count[mask] = static_cast<unsigned char>(n);
	}
	return gathers;
}

alignas(64) constexpr Gathers kGathers = MakeGathers();

// For the lengths of four characters, one to four bytes each (each less one in two bits, the
// first lowest), the character each of their bytes belongs to, as a shuffle spreads the
// characters' styles, and the number of bytes.
struct Spreads {
	alignas(16) unsigned char order[256][16];
	unsigned char bytes[256];
};

constexpr Spreads MakeSpreads() {
	Spreads spreads{};
	for (unsigned index = 0; index < 256; index++) {
		unsigned n = 0;
		for (unsigned character = 0; character < 4; character++) {
			const unsigned length = ((index >> (2 * character)) & 3) + 1;
			for (unsigned k = 0; k < length; k++)
				spreads.order[index][n++] = static_cast<unsigned char>(character);
		}
		spreads.bytes[index] = static_cast<unsigned char>(n);
	}
	return spreads;
}

alignas(64) constexpr Spreads kSpreads = MakeSpreads();

constexpr std::array<unsigned char, 128> kLatinReads = MakeLatinReads();
constexpr std::array<unsigned char, 4096> kSignReads = MakeSignReads();

// Both in one table: the signs first, then the Latin characters.
constexpr unsigned kLatinReadsAt = 4096;

constexpr std::array<unsigned char, 4096 + 128> MakeHighReads() {
	std::array<unsigned char, 4096 + 128> reads{};
	for (unsigned i = 0; i < 4096; i++)
		reads[i] = kSignReads[i];
	for (unsigned i = 0; i < 128; i++)
		reads[kLatinReadsAt + i] = kLatinReads[i];
	return reads;
}

alignas(64) constexpr std::array<unsigned char, 4096 + 128> kHighReads = MakeHighReads();

// The bytes read for U+2500-U+25FF, the box, block and shade characters, sixteen characters a
// row by the second hex digit from the right, as byte shuffles look them up; the rows that
// hold a character of code page 437, and for each row whether it holds none.
struct BoxReads {
	alignas(16) unsigned char rows[16][16];
	alignas(16) unsigned char empty[16];
	unsigned char used[16];
	int usedCount;
	// The number of them below row 8, the box lines (the others hold the blocks, shades and square).
	int usedLines;
};

constexpr BoxReads MakeBoxReads() {
	BoxReads reads{};
	for (unsigned i = 0; i < 256; i++)
		reads.rows[i >> 4][i & 15] = kSignReads[0x500 + i];
	for (unsigned row = 0; row < 16; row++) {
		bool empty = true;
		for (unsigned column = 0; column < 16; column++)
			empty = empty && reads.rows[row][column] == kOtherCharacter;
		reads.empty[row] = empty ? kOtherCharacter : 0;
		if (!empty) {
			reads.used[reads.usedCount++] = static_cast<unsigned char>(row);
			if (row < 8)
				reads.usedLines++;
		}
	}
	return reads;
}

static_assert(kOtherCharacter == 0xFF, "the rows without a character of code page 437 are looked up as all bits set");

alignas(64) constexpr BoxReads kBoxReads = MakeBoxReads();
#endif

#if defined(QL_HAS_SSE2_PATH)
// Whether the lexer takes its SSE2 ways, and its UTF-8 reading the byte shuffles' way, as the
// processor allows. Builds for tests can leave either out, so that the ways a processor with
// both never takes are tested as well.
static inline bool UseSse2() noexcept {
#if defined(QL_LEXER_WITHOUT_SSE2)
	return false;
#else
	return ProcessorHasSse2();
#endif
}

static inline bool UseShuffles() noexcept {
#if defined(QL_LEXER_WITHOUT_SHUFFLES) || defined(QL_LEXER_WITHOUT_SSE2)
	return false;
#else
	return ProcessorHasSsse3();
#endif
}
#endif

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The number of bytes below 128 at the start of s, up to limit.
static inline Sci_Position AsciiRun(const unsigned char *s, Sci_Position limit) noexcept {
	Sci_Position k = 0;
	while (limit - k >= 8) {
		uint64_t word;
		std::memcpy(&word, s + k, 8);
		if (word & kHighBits)
			break;
		k += 8;
	}
	while (k < limit && s[k] < 0x80)
		k++;
	return k;
}

}

static inline bool HasFlag(int ch, unsigned char flag) noexcept {
	return (kCharFlags[ch & 0xFF] & flag) != 0;
}

static inline bool IsAlnum(int ch) noexcept {
	return HasFlag(ch, kAlnum);
}

static inline bool IsUrlChar(int ch) noexcept {
	return HasFlag(ch, kUrl);
}

static inline bool IsChannelChar(int ch) noexcept {
	return HasFlag(ch, kChannel);
}

static inline bool IsLocalChar(int ch) noexcept {
	return HasFlag(ch, kLocal);
}

static inline bool IsEmailChar(int ch) noexcept {
	return HasFlag(ch, kEmail);
}

static inline bool IsPrintable(int ch) noexcept {
	return ch >= 31 && ch <= 125;
}

// A CR counts only where it is not the first half of a CR LF pair.
static inline bool IsLineEnd(int ch, int chNext) noexcept {
	return ch == '\n' || (ch == '\r' && chNext != '\n');
}

static inline bool IsLineBreakByte(int ch) noexcept {
	return ch == '\r' || ch == '\n';
}

static inline bool IsBlankByte(int ch) noexcept {
	return ch == ' ' || ch == '\t';
}

// Styles after which the link check runs: no tag, inside [ ], inside << >>.
static inline bool IsOuterStyle(int style) noexcept {
	return style == SCE_NFO_DEFAULT || style == SCE_NFO_EXTENDED1 || style == SCE_NFO_EXTENDED2;
}

static inline bool IsClassStyle(int style) noexcept {
	switch (style) {
	case SCE_NFO_BLOCK1: case SCE_NFO_BLOCK2: case SCE_NFO_BLOCK3: case SCE_NFO_SOLID:
	case SCE_NFO_SPECIAL1: case SCE_NFO_LINE: case SCE_NFO_SPECIAL2:
		return true;
	default:
		return false;
	}
}

static inline int LowerAscii(int ch) noexcept {
	return (ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch;
}

static inline int LowestBit(unsigned mask) noexcept {
	return __builtin_ctz(mask);
}

// Whether a rule may act at the sign c of the text [begin, last), as far as the bytes around it
// tell: a separator that no prefix can end, a '#' or '@' before no alphanumeric byte, a '<'
// before no other and the CR of a CR LF pair are passed over.
static inline bool SignMayAct(const unsigned char *c, const unsigned char *begin, const unsigned char *last) noexcept {
	switch (*c) {
	case '.':
	case ':':
		return c == begin || kPrefixEnds[*c == ':' ? 0 : 1][LowerAscii(c[-1]) & 0xFF] != 0;
	case '#':
	case '@':
		return c + 1 >= last || IsAlnum(c[1]);
	case '<':
		return c + 1 >= last || c[1] == '<';
	case '\r':
		return c + 1 >= last || c[1] != '\n';
	default:
		return true;
	}
}

// For the search for signs four bytes at a time: a byte's sign flags, but for a separator
// kSeparator, and kClassByte.
constexpr std::array<unsigned char, 256> MakeSkipFlags() {
	std::array<unsigned char, 256> flags{};
	for (int b = 0; b < 256; b++) {
		const unsigned char byte = kByteFlags[b];
		flags[b] = static_cast<unsigned char>(
			(byte & kClassByte) | ((byte & kSeparator) ? kSeparator : (byte & (kSignInTags | kSignInPlain))));
	}
	return flags;
}

constexpr std::array<unsigned char, 256> kSkipFlags = MakeSkipFlags();

// kSeparator for a byte after which a separator may act: one that ends a prefix before its
// separator.
constexpr std::array<unsigned char, 256> MakeSeparatorAfter() {
	std::array<unsigned char, 256> after{};
	for (int b = 0; b < 256; b++) {
		const int lower = (b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b;
		if (kPrefixEnds[0][lower] != 0 || kPrefixEnds[1][lower] != 0)
			after[b] = kSeparator;
	}
	return after;
}

constexpr std::array<unsigned char, 256> kSeparatorAfter = MakeSeparatorAfter();

// Whether the byte at c (not the first of the text) has a sign flag among signFlag and may
// act as far as the byte before it tells, without a branch: a separator acts only after a
// byte that ends a prefix, and most of those of art and prose follow other bytes.
static inline unsigned ByteActs(const unsigned char *c, unsigned char signFlag, unsigned &classes) noexcept {
	const unsigned flags = kSkipFlags[*c];
	classes |= flags;
	return (flags & signFlag) | (flags & kSeparatorAfter[c[-1]]);
}

#if defined(QL_HAS_SSE2_PATH)
// Whether all sixteen bytes in v are below 127, so that none of them is a class byte.
QL_SSE2 static inline bool AllBelow127(__m128i v) noexcept {
	return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x7E)), v)) == 0xFFFF;
}

// While no class byte has been seen (clean), high keeps up with the sixteen bytes v at q.
QL_SSE2 static inline void NoteClean(__m128i v, const unsigned char *q, const unsigned char *&high, bool &clean) noexcept {
	if (!clean)
		return;
	if (AllBelow127(v))
		high = q + 16;
	else
		clean = false;
}

// FindSign sixteen bytes at a time: the sign, or null with q moved to where fewer than sixteen
// bytes are left.
QL_SSE2 static const unsigned char *FindSignBy16(const unsigned char *&q, const unsigned char *last, unsigned char signFlag,
	const unsigned char *begin, const unsigned char *&high, bool &clean) noexcept {
	const bool tags = (signFlag & kSignInTags) != 0;
	while (last - q >= 16) {
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
		NoteClean(v, q, high, clean);
		__m128i m = _mm_cmpeq_epi8(v, _mm_set1_epi8('#'));
		for (const char sign : {'@', '<', '['})
			m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(sign)));
		if (tags) {
			for (const char sign : {'\n', '\r', '>', ']', '\0'})
				m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(sign)));
		}
		unsigned separators = static_cast<unsigned>(
			_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8(':')))));
		if (separators != 0 && q != begin) {
			// The dots and colons of art and prose mostly follow bytes that end no prefix
			// before its separator; those are passed over here rather than one at a time.
			const __m128i before = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q - 1)), _mm_set1_epi8(0x20));
			__m128i ends = _mm_cmpeq_epi8(before, _mm_set1_epi8(kPrefixEndLetters[0]));
			for (size_t i = 1; i < sizeof(kPrefixEndLetters) - 1; i++)
				ends = _mm_or_si128(ends, _mm_cmpeq_epi8(before, _mm_set1_epi8(kPrefixEndLetters[i])));
			separators &= static_cast<unsigned>(_mm_movemask_epi8(ends));
		}
		for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m)) | separators; mask != 0; mask &= mask - 1) {
			const unsigned char *const candidate = q + __builtin_ctz(mask);
			if (SignMayAct(candidate, begin, last))
				return candidate;
		}
		q += 16;
	}
	return nullptr;
}

// Sets of ASCII bytes as byte shuffles test them: a byte b is in a set when the set's entry for
// b's low four bits has the bit that bits gives b's high four bits (none from 128 up). The signs
// of the two situations but the separators, and the letters that end a prefix before its
// separator.
struct SignNibbles {
	alignas(16) unsigned char bits[16];
	alignas(16) unsigned char plain[16];
	alignas(16) unsigned char tags[16];
	alignas(16) unsigned char ends[16];
	bool ascii;
};

constexpr SignNibbles MakeSignNibbles() {
	SignNibbles nibbles{};
	nibbles.ascii = true;
	for (int h = 0; h < 8; h++)
		nibbles.bits[h] = static_cast<unsigned char>(1u << h);
	for (int b = 0; b < 256; b++) {
		const unsigned char flags = kByteFlags[b];
		if ((flags & kSeparator) != 0 || (flags & (kSignInPlain | kSignInTags)) == 0)
			continue;
		nibbles.ascii = nibbles.ascii && b < 128;
		if (flags & kSignInPlain)
			nibbles.plain[b & 15] |= static_cast<unsigned char>(1u << ((b >> 4) & 7));
		if (flags & kSignInTags)
			nibbles.tags[b & 15] |= static_cast<unsigned char>(1u << ((b >> 4) & 7));
	}
	for (const char *letter = kPrefixEndLetters; *letter; letter++)
		nibbles.ends[*letter & 15] |= static_cast<unsigned char>(1u << ((*letter >> 4) & 7));
	return nibbles;
}

alignas(64) constexpr SignNibbles kSignNibbles = MakeSignNibbles();

static_assert(kSignNibbles.ascii, "a sign outside ASCII would pass the shuffles' tests unseen");

// The bytes among the sixteen in v that are in the set of nibbles, a bit each.
QL_SSSE3 static inline unsigned InNibbleSet(__m128i v, __m128i set) noexcept {
	const __m128i low = _mm_set1_epi8(0x0F);
	const __m128i rows = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(kSignNibbles.bits)), _mm_and_si128(_mm_srli_epi16(v, 4), low));
	const __m128i hits = _mm_and_si128(_mm_shuffle_epi8(set, _mm_and_si128(v, low)), rows);
	return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(hits, _mm_setzero_si128()))) & 0xFFFFu;
}

// FindSignBy16 where the processor shuffles bytes: the signs and the letters before the
// separators are found by shuffles rather than a comparison each, 32 bytes at a time while
// they last.
QL_SSSE3 static const unsigned char *FindSignByShuffles(const unsigned char *&q, const unsigned char *last, unsigned char signFlag,
	const unsigned char *begin, const unsigned char *&high, bool &clean) noexcept {
	const __m128i signs = _mm_load_si128(reinterpret_cast<const __m128i *>((signFlag & kSignInTags) ? kSignNibbles.tags : kSignNibbles.plain));
	const __m128i ends = _mm_load_si128(reinterpret_cast<const __m128i *>(kSignNibbles.ends));
	while (last - q >= 32) {
		const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
		const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 16));
		NoteClean(v0, q, high, clean);
		NoteClean(v1, q + 16, high, clean);
		unsigned separators = static_cast<unsigned>(
			_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v0, _mm_set1_epi8(':'))))) |
			static_cast<unsigned>(
			_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v1, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v1, _mm_set1_epi8(':'))))) << 16;
		if (separators != 0) {
			const unsigned ends0 = (q != begin)
				? InNibbleSet(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q - 1)), _mm_set1_epi8(0x20)), ends) : 0xFFFFu;
			const unsigned ends1 = InNibbleSet(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 15)), _mm_set1_epi8(0x20)), ends);
			separators &= ends0 | ends1 << 16;
		}
		for (unsigned mask = (InNibbleSet(v0, signs) | InNibbleSet(v1, signs) << 16) | separators; mask != 0; mask &= mask - 1) {
			const unsigned char *const candidate = q + __builtin_ctz(mask);
			if (SignMayAct(candidate, begin, last))
				return candidate;
		}
		q += 32;
	}
	while (last - q >= 16) {
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
		NoteClean(v, q, high, clean);
		unsigned separators = static_cast<unsigned>(
			_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8(':')))));
		if (separators != 0 && q != begin) {
			const __m128i before = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q - 1)), _mm_set1_epi8(0x20));
			separators &= InNibbleSet(before, ends);
		}
		for (unsigned mask = InNibbleSet(v, signs) | separators; mask != 0; mask &= mask - 1) {
			const unsigned char *const candidate = q + __builtin_ctz(mask);
			if (SignMayAct(candidate, begin, last))
				return candidate;
		}
		q += 16;
	}
	return nullptr;
}
#endif

// The first byte in [q, last) that has a sign flag (kSignInTags or kSignInPlain) and may act
// there, or last; begin is where the text at hand starts. Sixteen bytes at a time where the
// processor can, four otherwise. It also notes in high where the class bytes may begin (a
// byte from the given q on), so that the text before the sign need not be searched again
// for them where it has none.
static inline const unsigned char *FindSign(const unsigned char *q, const unsigned char *last, unsigned char signFlag,
	const unsigned char *begin, const unsigned char *&high) noexcept {
	high = q;
	// Whether no class byte lies before q; high keeps up with q while so.
	bool clean = true;
#if defined(QL_HAS_SSE2_PATH)
	if (UseSse2()) {
		const unsigned char *const sign = UseShuffles() ? FindSignByShuffles(q, last, signFlag, begin, high, clean)
														: FindSignBy16(q, last, signFlag, begin, high, clean);
		if (sign)
			return sign;
	}
#endif
	// Four bytes at a time where none of them acts.
	while (q < last) {
		if (q != begin) {
			unsigned classes = 0;
			while (last - q >= 4) {
				const unsigned acts = ByteActs(q, signFlag, classes) | ByteActs(q + 1, signFlag, classes) |
					ByteActs(q + 2, signFlag, classes) | ByteActs(q + 3, signFlag, classes);
				if (acts != 0)
					break;
				q += 4;
				if (clean) {
					if ((classes & kClassByte) != 0)
						clean = false;
					else
						high = q;
				}
			}
		}
		const unsigned char *const end = (last - q >= 4) ? q + 4 : last;
		for (; q < end; q++) {
			const unsigned flags = kByteFlags[*q];
			if ((flags & signFlag) != 0 && SignMayAct(q, begin, last))
				return q;
			if (clean) {
				if ((flags & kClassByte) != 0)
					clean = false;
				else
					high = q + 1;
			}
		}
	}
	return q;
}

#if defined(QL_HAS_SSE2_PATH)
// FindClass sixteen bytes at a time: the class byte, or null with q moved to where fewer than
// sixteen bytes are left.
QL_SSE2 static const unsigned char *FindClassBy16(const unsigned char *&q, const unsigned char *last) noexcept {
	const __m128i high = _mm_set1_epi8(0x7F);
	while (last - q >= 16) {
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
		for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, high), v))); mask != 0;
			mask &= mask - 1) {
			const unsigned char *candidate = q + __builtin_ctz(mask);
			if (kClassStyle[*candidate] != 0)
				return candidate;
		}
		q += 16;
	}
	return nullptr;
}
#endif

// The first class byte in [q, last), or last: only bytes from 127 up can be.
static inline const unsigned char *FindClass(const unsigned char *q, const unsigned char *last) noexcept {
#if defined(QL_HAS_SSE2_PATH)
	if (UseSse2()) {
		if (const unsigned char *const found = FindClassBy16(q, last))
			return found;
	}
#endif
	while (q < last && kClassStyle[*q] == 0)
		q++;
	return q;
}

#if defined(QL_HAS_SSE2_PATH)
// The styles of the m bytes at b by table, sixteen bytes at a time while that many are left:
// sixteen bytes below 127, as the text between the art's blocks is, are no class bytes and
// take the outer style. Returns the number of bytes done.
QL_SSE2 static Sci_Position ClassesBy16(const unsigned char *b, char *out, Sci_Position m, const unsigned char *table, int outer) noexcept {
	const __m128i plain = _mm_set1_epi8(static_cast<char>(outer));
	Sci_Position i = 0;
	for (; m - i >= 16; i += 16) {
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
		if (AllBelow127(v)) {
			_mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), plain);
			continue;
		}
		for (Sci_Position j = i; j < i + 16; j++)
			out[j] = static_cast<char>(table[b[j]]);
	}
	return i;
}

// The class styles of the bytes from 128 up, sixteen a row by their first hex digit less 8, as
// byte shuffles look them up.
struct HighClasses {
	alignas(16) unsigned char rows[8][16];
	// The rows that hold a class byte.
	unsigned char used[8];
	int usedCount;
};

constexpr HighClasses MakeHighClasses() {
	HighClasses classes{};
	for (int b = 128; b < 256; b++)
		classes.rows[(b - 128) >> 4][b & 15] = kClassStyle[b];
	for (int row = 0; row < 8; row++) {
		bool any = false;
		for (int column = 0; column < 16; column++)
			any = any || classes.rows[row][column] != 0;
		if (any)
			classes.used[classes.usedCount++] = static_cast<unsigned char>(row);
	}
	return classes;
}

alignas(64) constexpr HighClasses kHighClasses = MakeHighClasses();

static_assert(kClassStyle[127] != 0, "127 is a class byte");

// ClassesBy16 where the processor shuffles bytes: the styles of the sixteen bytes with some
// from 127 up are looked up by a shuffle of each row of kHighClasses.
QL_SSSE3 static Sci_Position ClassesByShuffles(const unsigned char *b, char *out, Sci_Position m, int outer) noexcept {
	const __m128i plain = _mm_set1_epi8(static_cast<char>(outer));
	Sci_Position i = 0;
	for (; m - i >= 16; i += 16) {
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
		if (AllBelow127(v)) {
			_mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), plain);
			continue;
		}
		const __m128i column = _mm_and_si128(v, _mm_set1_epi8(0x0F));
		const __m128i row = _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
		__m128i classes = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(127)), _mm_set1_epi8(static_cast<char>(kClassStyle[127])));
		for (int n = 0; n < kHighClasses.usedCount; n++) {
			const int r = kHighClasses.used[n];
			const __m128i rowClasses = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(kHighClasses.rows[r])), column);
			classes = _mm_or_si128(classes, _mm_and_si128(_mm_cmpeq_epi8(row, _mm_set1_epi8(static_cast<char>(8 + r))), rowClasses));
		}
		const __m128i styles = _mm_or_si128(classes, _mm_and_si128(_mm_cmpeq_epi8(classes, _mm_setzero_si128()), plain));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), styles);
	}
	return i;
}

// The last class byte in [first, stop), sixteen bytes at a time from the end: there is one at first.
QL_SSE2 static const unsigned char *FindLastClassBy16(const unsigned char *first, const unsigned char *stop) noexcept {
	const __m128i high = _mm_set1_epi8(0x7F);
	const unsigned char *q = stop;
	while (q - first >= 16) {
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q - 16));
		for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, high), v))); mask != 0;
			mask &= ~(0x8000u >> __builtin_clz(mask << 16))) {
			const unsigned char *candidate = q - 16 + (15 - __builtin_clz(mask << 16));
			if (kClassStyle[*candidate] != 0)
				return candidate;
		}
		q -= 16;
	}
	while (kClassStyle[q[-1]] == 0)
		q--;
	return q - 1;
}
#endif

// The last class byte in [first, stop), where first is one.
static inline const unsigned char *FindLastClass(const unsigned char *first, const unsigned char *stop) noexcept {
#if defined(QL_HAS_SSE2_PATH)
	if (UseSse2())
		return FindLastClassBy16(first, stop);
#endif
	const unsigned char *lastClass = stop - 1;
	while (kClassStyle[*lastClass] == 0)
		lastClass--;
	return lastClass;
}

namespace {

// What a pass reads and styles, by position. A code page 437 document is read byte by byte;
// a UTF-8 document character by character, each character read as its code page 437 byte,
// so that every rule sees in a UTF-8 document what it sees in the same text in code page
// 437. Positions are counted in what is read; reading outside the document gives spaces.
constexpr Sci_Position kUnknownEnd = PTRDIFF_MAX;

class TextSource {
public:
	// Positions from 0 to Length() - 1 may be read; the document's text lies among them.
	virtual Sci_Position Length() const = 0;
	// The position at which the pass ends, or kUnknownEnd until the text there has been read.
	virtual Sci_Position End() const = 0;
	// All the text in place, when positions are bytes; null otherwise.
	virtual const unsigned char *Whole() = 0;
	virtual void Read(unsigned char *buffer, Sci_Position position, Sci_Position length) = 0;
	virtual void StartStyling(Sci_Position position) = 0;
	virtual void SetStyles(Sci_Position length, const char *styles) = 0;
	virtual void SetStyleFor(Sci_Position length, char style) = 0;
	virtual void Finish() = 0;
protected:
	~TextSource() = default;
};

class ByteSource final : public TextSource {
	Scintilla::IDocument &doc;
	const Sci_Position endPos;
public:
	ByteSource(Scintilla::IDocument &doc_, Sci_Position endPos_) : doc(doc_), endPos(endPos_) {
	}
	Sci_Position Length() const override {
		return doc.Length();
	}
	Sci_Position End() const override {
		return endPos;
	}
	// The document holds its text in one piece for this; the component moves its gap once.
	const unsigned char *Whole() override {
		return reinterpret_cast<const unsigned char *>(doc.BufferPointer());
	}
	void Read(unsigned char *buffer, Sci_Position position, Sci_Position length) override {
		doc.GetCharRange(reinterpret_cast<char *>(buffer), position, length);
	}
	void StartStyling(Sci_Position position) override {
		doc.StartStyling(position);
	}
	void SetStyles(Sci_Position length, const char *styles) override {
		doc.SetStyles(length, styles);
	}
	void SetStyleFor(Sci_Position length, char style) override {
		doc.SetStyleFor(length, style);
	}
	void Finish() override {
	}
};

// The bytes of the document, read in place.
class ByteWindow {
	const unsigned char *const bytes;
	const Sci_Position lengthDoc;

public:
	ByteWindow(Scintilla::IDocument &doc, Sci_Position lengthDoc_) :
		bytes(reinterpret_cast<const unsigned char *>(doc.BufferPointer())), lengthDoc(lengthDoc_) {
	}

	// The bytes from position (inside the document) on, their number in avail.
	const unsigned char *From(Sci_Position position, Sci_Position &avail) const noexcept {
		avail = lengthDoc - position;
		return bytes + position;
	}

	// The byte at position (inside the document).
	unsigned char At(Sci_Position position) const noexcept {
		return bytes[position];
	}
};

// A UTF-8 document for a pass over the bytes [startByte, endByte): the character at startByte
// is read at position startByte, the characters before and after it at the positions before
// and after that. Length() is the document's length in bytes, an upper bound of the positions
// of its characters; the positions after the last character read as spaces, as positions
// outside a document do. Where the pass ends is known once the text there has been read.
class Utf8Source final : public TextSource {
	enum : Sci_Position { kOut = 16384, kWalkBack = 2048, kLate = 1024, kLengths = 32768, kBlock = 16 };
	Scintilla::IDocument &doc;
	const Sci_Position lengthDoc;
	const Sci_Position startByte;
	const Sci_Position endByte;
	ByteWindow reader;
	ByteWindow styler;
	// Two characters whose bytes are known: where the last read began and where it ended.
	Sci_Position behindPos;
	Sci_Position behindByte;
	Sci_Position aheadPos;
	Sci_Position aheadByte;
	// A character shortly before where the last read ended: a window moved on keeps a little
	// of the text before it, and reads again from about there.
	Sci_Position latePos;
	Sci_Position lateByte;
	// The position of the first character at or after endByte, once read.
	Sci_Position endPos = kUnknownEnd;
	Sci_Position styleByte;
	// The position of the character at styleByte.
	Sci_Position stylePos;
	// A character's styles are written four bytes at a time, whatever its length: the spare
	// bytes take the last one's overshoot.
	char out[kOut + 4];
	Sci_Position outPending = 0;
	// The byte lengths of the characters last read, by position modulo kLengths, for the
	// positions [knownFrom, knownTo): styling them needs no second decoding. kLengths holds
	// two text windows, and a style window ends in the text window last read.
	unsigned char lengths[kLengths];
	Sci_Position knownFrom = 0;
	Sci_Position knownTo = 0;
	// Whether the characters read and the characters styled are the same. They are unless the
	// pass starts inside a character: reading walks back to whole characters before the start,
	// while styling takes the byte at the start for a character of its own. A byte other than
	// a continuation byte begins a character however the text before it is read.
	bool sameCharacters = false;
	// Whether the processor shuffles bytes (SSSE3): the styles are then spread over the bytes
	// from the bytes themselves, sixteen at a time, and the lengths are not noted.
#if defined(QL_HAS_SSE2_PATH)
	const bool shuffles = UseShuffles();
#else
	const bool shuffles = false;
#endif

	// The bytes [commonFrom, commonTo) hold only whole characters ASCII, U+0080-U+00FF and
	// U+2000-U+2FFF, well formed, as reading found them: styling them needs no second test.
	Sci_Position commonFrom = 0;
	Sci_Position commonTo = 0;

	// Whether the character of n bytes at c is ASCII, or one of U+0080-U+00FF and
	// U+2000-U+2FFF (a character of more bytes being well formed).
	static bool IsCommonCharacter(const unsigned char *c, int n) noexcept {
		return n == 1 ? c[0] < 0x80 : n == 2 ? (c[0] == 0xC2 || c[0] == 0xC3) : n == 3 && c[0] == 0xE2;
	}

	void NoteCommon(Sci_Position from, Sci_Position to) noexcept {
		if (from >= commonFrom && from <= commonTo) {
			commonTo = std::max(commonTo, to);
		} else if (to > from) {
			commonFrom = from;
			commonTo = to;
		}
	}

	void NoteLength(Sci_Position position, int length) noexcept {
		if (!shuffles)
			lengths[position & (kLengths - 1)] = static_cast<unsigned char>(length);
	}

#if defined(QL_HAS_SSE2_PATH)
	// Masks of the bytes from 128 up, the continuation bytes and the first bytes of the
	// characters U+0080-U+00FF and U+2000-U+2FFF among the sixteen at b.
	QL_SSE2 static void Kinds(const unsigned char *b, unsigned &high, unsigned &continuations, unsigned &latin, unsigned &signs) noexcept {
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
		high = static_cast<unsigned>(_mm_movemask_epi8(v));
		continuations = static_cast<unsigned>(
			_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80)))));
		latin = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
			_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))), _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC3))))));
		signs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2)))));
	}

	// The kinds of the 32 bytes of a block, a bit each: continuation bytes, first bytes of
	// U+0080-U+00FF and of U+2000-U+2FFF, and where continuation bytes must lie (up to two
	// bytes after the block).
	struct BlockKinds {
		uint64_t continuations;
		uint64_t latin;
		uint64_t signs;
		uint64_t expected;
	};

	// Whether the 32 bytes at b hold only ASCII and well-formed characters U+0080-U+00FF and
	// U+2000-U+2FFF, the last of which may end up to two bytes after them; their kinds if so.
	// The first bytes may be continuation bytes of a character begun before b: carried has a
	// bit for each.
	QL_SSE2 static bool CommonBlock(const unsigned char *b, BlockKinds &kinds, uint64_t carried = 0) noexcept {
		unsigned high0, continuations0, latin0, signs0, high1, continuations1, latin1, signs1;
		Kinds(b, high0, continuations0, latin0, signs0);
		Kinds(b + 16, high1, continuations1, latin1, signs1);
		const uint64_t high = high0 | static_cast<uint64_t>(high1) << 16;
		const uint64_t continuations = continuations0 | static_cast<uint64_t>(continuations1) << 16;
		const uint64_t latin = latin0 | static_cast<uint64_t>(latin1) << 16;
		const uint64_t signs = signs0 | static_cast<uint64_t>(signs1) << 16;
		if ((high & ~(continuations | latin | signs)) != 0)
			return false;
		const uint64_t expected = (latin << 1) | (signs << 1) | (signs << 2) | carried;
		const uint64_t present = continuations | (IsContinuationByte(b[32]) ? 1ull << 32 : 0u) | (IsContinuationByte(b[33]) ? 1ull << 33 : 0u);
		if (((present ^ expected) & 0xFFFFFFFFull) != 0 || (expected & ~present) != 0)
			return false;
		kinds = {continuations, latin, signs, expected};
		return true;
	}

	// Reads the characters that begin in the 32 bytes at b if they are all ASCII,
	// U+0080-U+00FF or U+2000-U+2FFF, as nearly all characters of art are: returns their
	// number and sets the bytes they take, or returns -1 having written nothing when another
	// character or a malformed sequence lies there. 64 bytes from b are at hand, and room for
	// 64 characters from read and from position in lengths. The bytes' kinds are found
	// sixteen at a time and the characters begin at the bytes other than continuation bytes,
	// so no step waits on the length of the character before: art in UTF-8 mixes one- and
	// three-byte characters with no pattern a branch predictor could learn.
	QL_SSE2 Sci_Position DecodeBlock(const unsigned char *b, unsigned char *read, Sci_Position position, Sci_Position &taken) noexcept {
		BlockKinds kinds;
		if (!CommonBlock(b, kinds))
			return -1;
		const uint64_t latin = kinds.latin, signs = kinds.signs;
		// The ASCII bytes between the multi-byte characters are copied 32 at a time, each
		// copy overwritten by what follows it; the room for that is at hand.
		Sci_Position k = 0;
		Sci_Position j = 0;
		for (uint64_t leads = latin | signs; leads != 0; leads &= leads - 1) {
			const Sci_Position lead = __builtin_ctzll(leads);
			CopyAscii(b + j, read + k, position + k);
			k += lead - j;
			const unsigned char *const c = b + lead;
			// From the mask, not the byte, so that the next position waits on no load.
			const bool isLatin = ((latin >> lead) & 1) != 0;
			const unsigned char latinRead = kLatinReads[(c[0] & 1) << 6 | (c[1] & 0x3F)];
			const unsigned char signRead = kSignReads[(c[1] & 0x3F) << 6 | (c[2] & 0x3F)];
			read[k] = isLatin ? latinRead : signRead;
			lengths[(position + k) & (kLengths - 1)] = isLatin ? 2 : 3;
			k++;
			j = lead + (isLatin ? 2 : 3);
		}
		if (j < 32) {
			CopyAscii(b + j, read + k, position + k);
			k += 32 - j;
		}
		taken = std::max<Sci_Position>(j, 32);
		return k;
	}

	// The bytes read from the used rows [from, to) of kBoxReads, where row and column are.
	QL_SSSE3 static inline __attribute__((always_inline)) __m128i BoxRows(__m128i reads, __m128i row, __m128i column, int from, int to) noexcept {
		for (int n = from; n < to; n++) {
			const int r = kBoxReads.used[n];
			const __m128i rowReads = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(kBoxReads.rows[r])), column);
			reads = _mm_or_si128(reads, _mm_and_si128(_mm_cmpeq_epi8(row, _mm_set1_epi8(static_cast<char>(r))), rowReads));
		}
		return reads;
	}

	// The bytes read for the characters U+2500-U+25FF among the sixteen lanes leads whose last
	// twelve bits less 0x500 are in index, by a shuffle of each row that holds a character of
	// code page 437; the other lanes are left undefined.
	QL_SSSE3 static __m128i BoxReadsOf(__m128i index, __m128i leads) noexcept {
		const __m128i column = _mm_and_si128(index, _mm_set1_epi8(0x0F));
		const __m128i row = _mm_and_si128(_mm_srli_epi16(index, 4), _mm_set1_epi8(0x0F));
		__m128i reads = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(kBoxReads.empty)), row);
		// Block art holds no box lines, and frames no blocks: only the rows of the kinds present.
		const unsigned blocks = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(leads, _mm_cmpgt_epi8(row, _mm_set1_epi8(7)))));
		const unsigned lines = static_cast<unsigned>(_mm_movemask_epi8(leads)) & ~blocks;
		if (lines != 0)
			reads = BoxRows(reads, row, column, 0, kBoxReads.usedLines);
		if (blocks != 0)
			reads = BoxRows(reads, row, column, kBoxReads.usedLines, kBoxReads.usedCount);
		return reads;
	}

	// DecodeBlock where the processor shuffles bytes (SSSE3), over the blocks from b on while
	// they hold only the common characters, as long as 64 bytes from b are short of stop and
	// room for 64 characters is left of room. Each byte that begins a box, block or shade
	// character (U+2500-U+25FF, nearly all the characters of art above ASCII) is replaced by
	// the character's read, sixteen bytes at a time by shuffles, and the bytes other than
	// continuation bytes are then gathered eight at a time into the characters' places; only
	// the other multi-byte characters are read one by one, each at its place (its first byte
	// less the continuation bytes before it). Blocks of ASCII are copied as they are. The
	// blocks follow each other 32 bytes apart, so that no step waits on the lengths of the
	// characters before: the continuation bytes that begin a block belong to the character
	// begun last, and are gathered with none. Returns the number of characters read, with b
	// moved on past their bytes.
	QL_SSSE3 static Sci_Position DecodeBlocksGathered(const unsigned char *&b, const unsigned char *stop, unsigned char *read, Sci_Position room) noexcept {
		const unsigned char *q = b;
		Sci_Position k = 0;
		// The continuation bytes at q of the character begun last, a bit each.
		uint64_t carried = 0;
		while (stop - q >= 64 && room - k >= 64) {
			const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
			const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 16));
			if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) {
				_mm_storeu_si128(reinterpret_cast<__m128i *>(read + k), low);
				_mm_storeu_si128(reinterpret_cast<__m128i *>(read + k + 16), high);
				q += 32;
				k += 32;
				continue;
			}
			BlockKinds kinds;
			if (!CommonBlock(q, kinds, carried))
				break;
			k += GatherBlock(q, kinds, read + k);
			carried = (kinds.expected >> 32) & 3;
			q += 32;
		}
		// The rest of the character begun last.
		b = q + ((carried & 2) ? 2 : carried);
		return k;
	}

	// The characters of a block of common characters whose kinds are known, read into read.
	QL_SSSE3 static inline __attribute__((always_inline)) Sci_Position GatherBlock(const unsigned char *b, const BlockKinds &kinds, unsigned char *read) noexcept {
		const uint64_t continuations = kinds.continuations, latin = kinds.latin, signs = kinds.signs;
		const unsigned starts = ~static_cast<unsigned>(continuations);
		uint64_t boxes = 0;
		Sci_Position k = 0;
		for (int half = 0; half < 2; half++) {
			__m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16 * half));
			if (((signs >> (16 * half)) & 0xFFFF) != 0) {
				// A sign character's second byte is 0x94-0x97 in U+2500-U+25FF.
				const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16 * half + 1));
				const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16 * half + 2));
				const __m128i signLeads = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2)));
				const __m128i boxLeads = _mm_and_si128(signLeads,
					_mm_cmpeq_epi8(_mm_and_si128(second, _mm_set1_epi8(static_cast<char>(0xFC))), _mm_set1_epi8(static_cast<char>(0x94))));
				const unsigned boxMask = static_cast<unsigned>(_mm_movemask_epi8(boxLeads));
				if (boxMask != 0) {
					const __m128i index = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(second, 6), _mm_set1_epi8(static_cast<char>(0xC0))),
						_mm_and_si128(third, _mm_set1_epi8(0x3F)));
					v = _mm_or_si128(_mm_andnot_si128(boxLeads, v), _mm_and_si128(boxLeads, BoxReadsOf(index, boxLeads)));
					boxes |= static_cast<uint64_t>(boxMask) << (16 * half);
				}
			}
			for (int quarter = 0; quarter < 2; quarter++) {
				const unsigned mask = (starts >> (16 * half + 8 * quarter)) & 0xFF;
				const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&kGathers.order[mask]));
				const __m128i bytes = quarter ? _mm_srli_si128(v, 8) : v;
				_mm_storel_epi64(reinterpret_cast<__m128i *>(read + k), _mm_shuffle_epi8(bytes, order));
				k += kGathers.count[mask];
			}
		}
		// Each other multi-byte character's read, from one table and without a branch on its kind.
		for (uint64_t leads = (latin | signs) & ~boxes; leads != 0; leads &= leads - 1) {
			const unsigned lead = static_cast<unsigned>(__builtin_ctzll(leads));
			const unsigned char *const c = b + lead;
			const unsigned isLatin = static_cast<unsigned>(latin >> lead) & 1;
			const unsigned latinMask = 0u - isLatin;
			const unsigned signIndex = (c[1] & 0x3Fu) << 6 | (c[2] & 0x3Fu);
			const unsigned latinIndex = kLatinReadsAt | (c[0] & 1u) << 6 | (c[1] & 0x3Fu);
			const unsigned skipped = static_cast<unsigned>(__builtin_popcountll(continuations & ((1ull << lead) - 1)));
			read[lead - skipped] = kHighReads[(latinIndex & latinMask) | (signIndex & ~latinMask)];
		}
		return k;
	}

	// Copies 32 bytes of which the first are ASCII, and notes them as characters of one byte.
	QL_SSE2 void CopyAscii(const unsigned char *from, unsigned char *read, Sci_Position position) noexcept {
		const __m128i ones = _mm_set1_epi8(1);
		for (int n = 0; n < 32; n += 16) {
			_mm_storeu_si128(reinterpret_cast<__m128i *>(read + n), _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + n)));
			_mm_storeu_si128(reinterpret_cast<__m128i *>(lengths + ((position + n) & (kLengths - 1))), ones);
		}
	}
#endif

	void NoteSingleBytes(Sci_Position position, Sci_Position count) noexcept {
		while (count > 0 && !shuffles) {
			const Sci_Position at = position & (kLengths - 1);
			const Sci_Position n = std::min(count, kLengths - at);
			std::memset(lengths + at, 1, static_cast<size_t>(n));
			position += n;
			count -= n;
		}
	}

	// The byte after count characters from byte, never past limit.
	static Sci_Position Advance(ByteWindow &window, Sci_Position byte, Sci_Position count, Sci_Position limit) {
		while (count > 0 && byte < limit) {
			Sci_Position avail;
			const unsigned char *s = window.From(byte, avail);
			const Sci_Position k = AsciiRun(s, std::min({avail, count, limit - byte}));
			if (k > 0) {
				byte += k;
				count -= k;
				continue;
			}
			unsigned char read;
			byte += CharacterAt(s, avail, read);
			count--;
		}
		return std::min(byte, limit);
	}

	// The first byte of the character that ends at byte - 1, byte being a character's start.
	// A well-formed sequence holds continuation bytes only after its first byte, so the
	// nearest byte before that is none begins the only sequence that can end there.
	Sci_Position CharacterBefore(Sci_Position byte) {
		const Sci_Position last = byte - 1;
		if (!IsContinuationByte(reader.At(last)))
			return last;
		for (Sci_Position lead = last - 1; lead >= 0 && lead >= last - 3; lead--) {
			if (IsContinuationByte(reader.At(lead)))
				continue;
			unsigned char seq[4];
			Sci_Position n = 0;
			for (; n < 4 && lead + n < lengthDoc; n++)
				seq[n] = reader.At(lead + n);
			unsigned code;
			return (Utf8Sequence(seq, n, code) == byte - lead) ? lead : last;
		}
		return last;
	}

	// Reads count characters from the one at pos, which starts at byte, into buffer (or only
	// passes them when buffer is null); returns the byte after them.
	Sci_Position Decode(Sci_Position pos, Sci_Position byte, unsigned char *buffer, Sci_Position count) {
		const Sci_Position mark = std::max<Sci_Position>(0, count - kLate);
		if (buffer && (pos < knownFrom || pos > knownTo))
			knownFrom = knownTo = pos;
		Sci_Position i = 0;
		while (i < count) {
			if (byte >= endByte && endPos == kUnknownEnd)
				endPos = pos + i;
			if (i == mark) {
				latePos = pos + i;
				lateByte = byte;
			}
			if (byte >= lengthDoc) {
				if (buffer)
					std::memset(buffer + i, ' ', static_cast<size_t>(count - i));
				break;
			}
			Sci_Position avail;
			const unsigned char *s = reader.From(byte, avail);
			// A run of ASCII stops at endByte, so that the end is noted where it lies.
			Sci_Position room = std::min(avail, count - i);
			if (byte < endByte)
				room = std::min(room, endByte - byte);
			if (i < mark)
				room = std::min(room, mark - i);
			const Sci_Position k = AsciiRun(s, room);
			if (k > 0) {
				if (buffer) {
					std::memcpy(buffer + i, s, static_cast<size_t>(k));
					NoteSingleBytes(pos + i, k);
				}
				NoteCommon(byte, byte + k);
				i += k;
				byte += k;
				continue;
			}
			if (!buffer || avail < 4) {
				unsigned char read;
				const int n = CharacterAt(s, avail, read);
				byte += n;
				if (buffer) {
					buffer[i] = read;
					NoteLength(pos + i, n);
				}
				i++;
				continue;
			}
			// Characters in a row while all their bytes are at hand, short of the end and the mark.
			const unsigned char *b = s;
			const unsigned char *const stop = s + std::min(room, avail - 3);
			const Sci_Position units = (i < mark) ? mark : count;
			do {
				// A block at a time where it holds only the common characters, as art does;
				// otherwise character by character.
				const Sci_Position limit = std::min(stop - b, units - i);
#if defined(QL_HAS_SSE2_PATH)
				if (shuffles && limit >= 64) {
					const Sci_Position from = byte + (b - s);
					const Sci_Position k = DecodeBlocksGathered(b, stop, buffer + i, units - i);
					NoteCommon(from, byte + (b - s));
					if (k > 0) {
						i += k;
						continue;
					}
				}
#endif
				Sci_Position ascii = 0;
				for (uint64_t word; limit - ascii >= 8; ascii += 8) {
					std::memcpy(&word, b + ascii, 8);
					if (word & kHighBits)
						break;
				}
				if (ascii > 0) {
					std::memcpy(buffer + i, b, static_cast<size_t>(ascii));
					NoteSingleBytes(pos + i, ascii);
					NoteCommon(byte + (b - s), byte + (b - s) + ascii);
					i += ascii;
					b += ascii;
					continue;
				}
#if defined(QL_HAS_SSE2_PATH)
				if (UseSse2() && !shuffles && limit >= 64 && ((pos + i) & (kLengths - 1)) <= kLengths - 64) {
					Sci_Position taken;
					const Sci_Position k = DecodeBlock(b, buffer + i, pos + i, taken);
					if (k >= 0) {
						i += k;
						b += taken;
						continue;
					}
				}
#endif
				const unsigned char *const blockEnd = b + std::min<Sci_Position>(kBlock, limit);
				do {
					const int n = CharacterAt(b, 4, buffer[i]);
					NoteLength(pos + i, n);
					if (IsCommonCharacter(b, n))
						NoteCommon(byte + (b - s), byte + (b - s) + n);
					b += n;
					i++;
				} while (b < blockEnd && i < units);
			} while (b < stop && i < units);
			byte += b - s;
		}
		if (buffer && !shuffles) {
			knownTo = std::max(knownTo, pos + i);
			// The blocks write up to 64 lengths past the last character read, over the oldest.
			knownFrom = std::max(knownFrom, knownTo - (kLengths - 64));
		}
		if (byte >= endByte && endPos == kUnknownEnd)
			endPos = pos + count;
		return byte;
	}

	void FlushOut() {
		if (outPending > 0)
			doc.SetStyles(outPending, out);
		outPending = 0;
	}

public:
	Utf8Source(Scintilla::IDocument &doc_, Sci_Position startByte_, Sci_Position endByte_) :
		doc(doc_), lengthDoc(doc_.Length()), startByte(startByte_), endByte(endByte_), reader(doc_, lengthDoc),
		styler(doc_, lengthDoc), behindPos(startByte_), behindByte(startByte_), aheadPos(startByte_),
		aheadByte(startByte_), latePos(startByte_), lateByte(startByte_), styleByte(startByte_), stylePos(startByte_) {
		sameCharacters = startByte == 0 || !IsContinuationByte(reader.At(startByte));
	}

	Sci_Position Length() const override {
		return lengthDoc;
	}

	Sci_Position End() const override {
		return endPos;
	}

	const unsigned char *Whole() override {
		return nullptr;
	}

	void Read(unsigned char *buffer, Sci_Position position, Sci_Position length) override {
		Sci_Position pos;
		Sci_Position byte;
		if (position >= aheadPos) {
			pos = aheadPos;
			byte = aheadByte;
		} else if (position >= latePos && latePos >= behindPos) {
			pos = latePos;
			byte = lateByte;
		} else if (position >= behindPos && aheadPos - position > kWalkBack) {
			pos = behindPos;
			byte = behindByte;
		} else {
			// A window moved on keeps a little of the text before: walk back to it.
			const bool fromAhead = position >= behindPos;
			pos = fromAhead ? aheadPos : behindPos;
			byte = fromAhead ? aheadByte : behindByte;
			while (pos > position && byte > 0) {
				byte = CharacterBefore(byte);
				pos--;
			}
		}
		Sci_Position i = 0;
		if (pos > position) {
			// Before the document's first character.
			i = std::min(length, pos - position);
			std::memset(buffer, ' ', static_cast<size_t>(i));
			if (i == length)
				return;
		} else if (position > pos) {
			byte = Decode(pos, byte, nullptr, position - pos);
		}
		behindPos = position + i;
		behindByte = byte;
		aheadByte = Decode(position + i, byte, buffer + i, length - i);
		aheadPos = position + length;
	}

	void StartStyling(Sci_Position) override {
		styleByte = startByte;
		stylePos = startByte;
		doc.StartStyling(startByte);
	}

	// Each character's style goes to all its bytes; a character that runs past the pass's
	// end is styled up to that end.
	void SetStyles(Sci_Position length, const char *styles) override {
		if (sameCharacters && stylePos >= knownFrom && stylePos + length <= knownTo)
			SetKnownStyles(length, styles);
		else
			SetDecodedStyles(length, styles);
		stylePos += length;
	}

	// SetStyles for characters whose lengths are known.
	void SetKnownStyles(Sci_Position length, const char *styles) {
		Sci_Position i = 0;
		while (i < length && styleByte < endByte) {
			if (kOut - outPending < 8)
				FlushOut();
			char *const start = out + outPending;
			char *o = start;
			char *const stop = start + std::min(endByte - styleByte, kOut - outPending);
			// Eight characters at a time while they surely fit, without a test on their lengths,
			// which mix in art with no pattern.
			while (stop - o >= 32 && length - i >= 8) {
				const Sci_Position at = (stylePos + i) & (kLengths - 1);
				if (at > kLengths - 8)
					break;
				uint64_t eight;
				std::memcpy(&eight, lengths + at, 8);
				if (eight == 0x0101010101010101ull) {
					std::memcpy(o, styles + i, 8);
					o += 8;
				} else {
#if defined(QL_HAS_SSE2_PATH)
					if (UseShuffles()) {
						o = SpreadEight(styles + i, eight, o);
						i += 8;
						continue;
					}
#endif
					for (int n = 0; n < 8; n++) {
						const uint32_t four = static_cast<unsigned char>(styles[i + n]) * 0x01010101u;
						std::memcpy(o, &four, 4);
						o += lengths[at + n];
					}
				}
				i += 8;
			}
			while (o < stop && i < length) {
				const Sci_Position at = (stylePos + i) & (kLengths - 1);
				const uint32_t four = static_cast<unsigned char>(styles[i]) * 0x01010101u;
				std::memcpy(o, &four, 4);
				o += lengths[at];
				i++;
			}
			Sci_Position written = o - start;
			const Sci_Position over = styleByte + written - endByte;
			if (over > 0)
				written -= over;
			outPending += written;
			styleByte += written;
		}
	}

#if defined(QL_HAS_SSE2_PATH)
	// The styles of eight characters of mixed lengths onto their bytes where the processor
	// shuffles bytes: the bytes of four characters of one to four bytes each are placed by a
	// shuffle taken from a table by their lengths (each less one in two bits). 32 bytes from
	// out are at hand; returns the byte after the eight characters'.
	QL_SSSE3 static char *SpreadEight(const char *styles, uint64_t eight, char *out) noexcept {
		const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(styles));
		const unsigned lowIndex = ((static_cast<uint32_t>(eight) - 0x01010101u) * 0x01041040u) >> 24;
		const unsigned highIndex = ((static_cast<uint32_t>(eight >> 32) - 0x01010101u) * 0x01041040u) >> 24;
		const __m128i lowOrder = _mm_load_si128(reinterpret_cast<const __m128i *>(kSpreads.order[lowIndex]));
		const __m128i highOrder = _mm_load_si128(reinterpret_cast<const __m128i *>(kSpreads.order[highIndex]));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(v, lowOrder));
		out += kSpreads.bytes[lowIndex];
		_mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(_mm_srli_si128(v, 4), highOrder));
		return out + kSpreads.bytes[highIndex];
	}
#endif

#if defined(QL_HAS_SSE2_PATH)
	// The styles of the sixteen bytes v onto out, from the styles of the characters begun in
	// them: each byte takes the style of the character it begins or continues, by a shuffle
	// whose places are the counts of the characters begun; the bytes before the first one
	// (carried is not 0) continue the character before styles. Returns the number of
	// characters begun.
	QL_SSSE3 static inline __attribute__((always_inline)) Sci_Position SpreadSixteen(__m128i v, const char *styles, unsigned carried, char *out) noexcept {
		__m128i counts = _mm_andnot_si128(
			_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80))), _mm_set1_epi8(1));
		counts = _mm_add_epi8(counts, _mm_slli_si128(counts, 1));
		counts = _mm_add_epi8(counts, _mm_slli_si128(counts, 2));
		counts = _mm_add_epi8(counts, _mm_slli_si128(counts, 4));
		counts = _mm_add_epi8(counts, _mm_slli_si128(counts, 8));
		// From the character before on where there is one to continue: then no more than
		// fifteen characters begin.
		const Sci_Position back = (carried != 0) ? 1 : 0;
		const __m128i styled = _mm_loadu_si128(reinterpret_cast<const __m128i *>(styles - back));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(styled, _mm_add_epi8(counts, _mm_set1_epi8(static_cast<char>(back - 1)))));
		return static_cast<Sci_Position>(static_cast<unsigned>(_mm_extract_epi16(counts, 7)) >> 8);
	}

	// The styles of the characters from the one at b on onto their bytes, sixteen bytes at a
	// time while they hold only ASCII and well-formed characters U+0080-U+00FF and
	// U+2000-U+2FFF, as SpreadSixteen spreads them. The blocks follow each other sixteen bytes
	// apart, so that no step waits on the lengths of the characters before. The bytes before
	// common, read as such characters already, need no test. Stops short of stop, of oStop
	// and of the styles' end (count characters from styles); returns the number of characters
	// done, with b and out moved on past their bytes.
	QL_SSSE3 static Sci_Position SpreadBlocks(const unsigned char *&b, const unsigned char *stop, const unsigned char *common, const char *styles,
		Sci_Position count, char *&out, const char *oStop) noexcept {
		const unsigned char *q = b;
		char *o = out;
		Sci_Position i = 0;
		// The continuation bytes at q of the character begun last, a bit each.
		unsigned carried = 0;
		while (stop - q >= 18 && oStop - o >= 18 && count - i >= 16) {
			if (common - q >= 18) {
				// As many blocks as surely fit, each of no more than sixteen characters.
				const Sci_Position blocks = std::min({(stop - q - 2) >> 4, (oStop - o - 2) >> 4, (count - i) >> 4, (common - q - 2) >> 4});
				for (Sci_Position n = 0; n < blocks; n++) {
					const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
					if (_mm_movemask_epi8(v) == 0) {
						_mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_loadu_si128(reinterpret_cast<const __m128i *>(styles + i)));
					} else {
						i += SpreadSixteen(v, styles + i, carried, o) - 16;
						// The bytes after the sixteen that continue a character are the last one's.
						const unsigned first = static_cast<unsigned>(IsContinuationByte(q[16]));
						carried = first | (first & static_cast<unsigned>(IsContinuationByte(q[17]))) << 1;
					}
					i += 16;
					q += 16;
					o += 16;
				}
				continue;
			}
			const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
			if (_mm_movemask_epi8(v) == 0) {
				_mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_loadu_si128(reinterpret_cast<const __m128i *>(styles + i)));
				q += 16;
				o += 16;
				i += 16;
				continue;
			}
			unsigned high, continuations, latin, signs;
			Kinds(q, high, continuations, latin, signs);
			if ((high & ~(continuations | latin | signs)) != 0)
				break;
			const unsigned expected = (latin << 1) | (signs << 1) | (signs << 2) | carried;
			const unsigned present = continuations | (IsContinuationByte(q[16]) ? 1u << 16 : 0u) | (IsContinuationByte(q[17]) ? 1u << 17 : 0u);
			if (((present ^ expected) & 0xFFFFu) != 0 || (expected & ~present) != 0)
				break;
			i += SpreadSixteen(v, styles + i, carried, o);
			carried = (expected >> 16) & 3;
			q += 16;
			o += 16;
		}
		// The rest of the character begun last.
		if (carried != 0) {
			o[0] = o[1] = styles[i - 1];
			const Sci_Position rest = (carried & 2) ? 2 : 1;
			q += rest;
			o += rest;
		}
		b = q;
		out = o;
		return i;
	}
#endif

	void SetDecodedStyles(Sci_Position length, const char *styles) {
		Sci_Position i = 0;
		while (i < length && styleByte < endByte) {
			if (kOut - outPending < 4)
				FlushOut();
			Sci_Position avail;
			const unsigned char *const s = styler.From(styleByte, avail);
			// Whole characters only, while all their bytes are at hand.
			const bool atDocumentEnd = styleByte + avail >= lengthDoc;
			const unsigned char *b = s;
			const unsigned char *const stop = s + std::min(endByte - styleByte, atDocumentEnd ? avail : avail - 3);
			char *o = out + outPending;
			char *const oStop = out + kOut - 4;
			while (b < stop && o <= oStop && i < length) {
#if defined(QL_HAS_SSE2_PATH)
				if (shuffles && stop - b >= 18 && oStop - o >= 14 && length - i >= 16) {
					// Known common bytes from a character's first byte on.
					const unsigned char *common = b;
					if (styleByte + (b - s) >= commonFrom && !IsContinuationByte(*b))
						common = s + (commonTo - styleByte);
					const Sci_Position k = SpreadBlocks(b, stop, common, styles + i, length - i, o, oStop + 4);
					i += k;
					if (k > 0 && (b >= stop || o > oStop || i >= length))
						break;
				}
#endif
				if (*b < 0x80) {
					const Sci_Position k = AsciiRun(b, std::min({stop - b, oStop + 1 - o, length - i}));
					std::memcpy(o, styles + i, static_cast<size_t>(k));
					o += k;
					b += k;
					i += k;
					continue;
				}
				const char style = styles[i++];
				unsigned char read;
				const int n = CharacterAt(b, s + avail - b, read);
				o[0] = o[1] = o[2] = o[3] = style;
				o += n;
				b += n;
			}
			Sci_Position written = b - s;
			const Sci_Position over = styleByte + written - endByte;
			if (over > 0) {
				o -= over;
				written -= over;
			}
			outPending = o - out;
			styleByte += written;
		}
	}

	void SetStyleFor(Sci_Position length, char style) override {
		stylePos += length;
		FlushOut();
		const Sci_Position to = Advance(styler, styleByte, length, endByte);
		if (to > styleByte)
			doc.SetStyleFor(to - styleByte, style);
		styleByte = to;
	}

	void Finish() override {
		FlushOut();
	}
};

// The cursor of a pass over a stretch: its position, the bytes before, at and after it, and
// colouring up to it. Bytes outside the document read as spaces; standing at the end of the
// stretch, the cursor reads only spaces and advancing does not move it.
//
// The text is read in place (bytes) or through a window (characters), and the styles gathered
// in a buffer, so that the document is called once per window rather than once per byte; a
// pass over a large document is dominated by those calls otherwise.
class NfoCursor {
	enum : Sci_Position {
		kTextWindow = 16384,
		// A window filled for a byte keeps this much of the text before (or, walking
		// backwards, after) it, for the look-back of the e-mail and quoted-file rules.
		kTextSlack = 512,
		kStyleWindow = 16384,
	};

	TextSource &doc;
	const Sci_Position lengthDoc;
	// An upper bound until the source knows the end; exact for every position read so far
	// that lies at or after the end.
	Sci_Position endPos;

	// The text at hand: the whole document in place, or a window read into buffer.
	const unsigned char *text;
	Sci_Position textStart = 0;
	Sci_Position textLength = 0;
	unsigned char buffer[kTextWindow];

	char styles[kStyleWindow];
	Sci_Position stylesPending = 0;
	// The first uncoloured byte of the pass.
	Sci_Position styledTo;

	int FillText(Sci_Position position) {
		if (position < 0 || position >= lengthDoc)
			return ' ';
		Sci_Position from = (position < textStart) ? position - (kTextWindow - kTextSlack) : position - kTextSlack;
		if (from < 0)
			from = 0;
		const Sci_Position length = (lengthDoc - from < kTextWindow) ? lengthDoc - from : kTextWindow;
		// A window moved on keeps the text it shares with the last one, which is not read again.
		Sci_Position kept = 0;
		if (from > textStart && from < textStart + textLength)
			kept = std::min(textStart + textLength - from, length);
		if (kept > 0)
			std::memmove(buffer, buffer + (from - textStart), static_cast<size_t>(kept));
		textStart = from;
		textLength = length;
		if (length > kept)
			doc.Read(buffer + kept, textStart + kept, length - kept);
		endPos = std::min(endPos, doc.End());
		return text[position - textStart];
	}

	void FlushStyles() {
		if (stylesPending > 0)
			doc.SetStyles(stylesPending, styles);
		stylesPending = 0;
	}

	void Load() {
		if (pos >= endPos) {
			pos = endPos;
			chPrev = ch = chNext = ' ';
		} else {
			chPrev = ByteAt(pos - 1);
			ch = ByteAt(pos);
			chNext = ByteAt(pos + 1);
		}
	}

public:
	Sci_Position pos;
	int state;
	int chPrev = ' ';
	int ch = ' ';
	int chNext = ' ';

	NfoCursor(TextSource &doc_, Sci_Position startPos, Sci_Position endPos_, int initStyle) :
		doc(doc_), lengthDoc(doc_.Length()), endPos(endPos_), text(doc_.Whole()), styledTo(startPos), pos(startPos),
		state(initStyle) {
		if (text)
			textLength = lengthDoc;
		else
			text = buffer;
		doc.StartStyling(startPos);
		Load();
	}

	int ByteAt(Sci_Position position) {
		const Sci_Position offset = position - textStart;
		if (static_cast<size_t>(offset) < static_cast<size_t>(textLength))
			return text[offset];
		return FillText(position);
	}

	bool More() const noexcept {
		return pos < endPos;
	}

	bool AtEnd() const noexcept {
		return pos >= endPos;
	}

	void Forward() {
		if (pos + 1 < endPos) {
			pos++;
			chPrev = ch;
			ch = chNext;
			chNext = ByteAt(pos + 1);
		} else {
			pos = endPos;
			chPrev = ch = chNext = ' ';
		}
	}

	void Back() {
		pos--;
		Load();
	}

	void MoveTo(Sci_Position position) {
		pos = position;
		Load();
	}

	// Whether a rule may act on a byte that acts in the current situation, given the byte after.
	static bool ActsBefore(int c, int next) noexcept {
		switch (c) {
		case '#':
		case '@':
			return IsAlnum(next);
		case '<':
			return next == '<';
		case '\r':
			return next != '\n';
		default:
			return true;
		}
	}

	// Whether a rule may act on the byte at the cursor in the situation given by flag. A letter
	// that begins a prefix is left to the rules; no rule acts on a separator itself.
	bool MayAct(unsigned char flag) const noexcept {
		const unsigned char flags = kByteFlags[ch & 0xFF];
		if (flags & kPrefixLetter)
			return true;
		if ((flags & flag) == 0 || (flags & kSeparator) != 0)
			return false;
		return ActsBefore(ch, chNext);
	}

	// The start of the earliest prefix that begins at or after from and has its first
	// separator at position, or kNone.
	Sci_Position PrefixBefore(Sci_Position position, Sci_Position from) {
		const int separator = ByteAt(position);
		unsigned candidates = kPrefixEnds[separator == ':' ? 0 : 1][LowerAscii(ByteAt(position - 1)) & 0xFF];
		Sci_Position found = kNone;
		for (; candidates != 0; candidates &= candidates - 1) {
			const SeparatedPrefix &candidate = kSeparatedPrefixes[LowestBit(candidates)];
			const Sci_Position start = position - candidate.offset;
			if (start < from || (found != kNone && start >= found))
				continue;
			if (MatchPrefixAt(start, candidate.prefix))
				found = start;
		}
		return found;
	}

	// Styles the class bytes in [q, stop), where no rule but classification acts: each is a
	// one-byte run of its class's style after which the style returns to outer, so that every
	// byte from the first of them to the last takes its class's style or outer; the bytes after
	// the last stay in the pending run.
	void StyleClasses(const unsigned char *q, const unsigned char *stop, int outer) {
		const unsigned char *const firstClass = FindClass(std::min(q, stop), stop);
		if (firstClass == stop)
			return;
		const unsigned char *const lastClass = FindLastClass(firstClass, stop);
		Sci_Position first = textStart + (firstClass - text);
		const Sci_Position lastPos = textStart + (lastClass - text);
		if (first >= styledTo) {
			ColourThrough(first - 1, state);
		} else {
			// Styled already: the colours there stay.
			first = styledTo;
		}
		state = outer;
		const unsigned char *const table =
			kClassOrOuter[outer == SCE_NFO_DEFAULT ? 0 : outer == SCE_NFO_EXTENDED1 ? 1 : 2].data();
		const unsigned char *b = text + (first - textStart);
		for (Sci_Position n = lastPos - first + 1; n > 0;) {
			if (stylesPending == kStyleWindow)
				FlushStyles();
			const Sci_Position m = std::min(n, kStyleWindow - stylesPending);
			char *const out = styles + stylesPending;
			Sci_Position i = 0;
#if defined(QL_HAS_SSE2_PATH)
			if (UseSse2())
				i = UseShuffles() ? ClassesByShuffles(b, out, m, outer) : ClassesBy16(b, out, m, table, outer);
#endif
			for (; i < m; i++)
				out[i] = static_cast<char>(table[b[i]]);
			stylesPending += m;
			b += m;
			n -= m;
		}
		if (lastPos >= styledTo)
			styledTo = lastPos + 1;
	}

	// Runs over the bytes from the cursor on that no rule but classification acts on, in an
	// outer style: the run of the current style goes on over most of them, and each class byte
	// is a one-byte run of its class's style after which the style returns to outer. Stops at
	// the first byte that another rule may act on in the situation given by flag (which a
	// class byte does not change), or at the end of the stretch.
	void PlainRun(unsigned char flag, int outer) {
		const unsigned char signFlag = static_cast<unsigned char>(flag << 4);
		const Sci_Position from = pos;
		Sci_Position p = pos;
		while (p < endPos) {
			if (static_cast<size_t>(p - textStart) >= static_cast<size_t>(textLength))
				FillText(p);
			const Sci_Position scanEnd = std::min(endPos, textStart + textLength);
			const unsigned char *const q = text + (p - textStart);
			const unsigned char *const last = text + (scanEnd - textStart);
			const unsigned char *high;
			const unsigned char *const sign = FindSign(q, last, signFlag, text, high);
			StyleClasses(high, sign, outer);
			p = textStart + (sign - text);
			if (sign == last)
				continue;
			const int c = *sign;
			if (kByteFlags[c] & kSeparator) {
				const Sci_Position start = PrefixBefore(p, from);
				if (start != kNone) {
					p = start;
					break;
				}
			} else if (ActsBefore(c, ByteAt(p + 1))) {
				if (IsLineBreakByte(c) && outer == SCE_NFO_EXTENDED2) {
					// A << >> block stays open on the next line, and this line's open run
					// takes style 0: the run goes on after the line end, in the same situation.
					ColourThrough(p, SCE_NFO_DEFAULT);
					state = SCE_NFO_EXTENDED2;
					p++;
					continue;
				}
				break;
			}
			p++;
		}
		MoveTo(std::min(p, endPos));
	}

	// A run of class bytes from the cursor on, each a one-byte run of its own: at each of them
	// the byte before takes the current style and the byte's class becomes the current style.
	// Block art is mostly such runs, so they are styled straight from the window.
	void ClassRun(int outer) {
		while (pos < endPos && kClassStyle[ch & 0xFF] != 0) {
			if (styledTo != pos - 1 || pos + 1 >= textStart + textLength) {
				ColourThrough(pos - 1, state);
				state = kClassStyle[ch & 0xFF];
				Forward();
				continue;
			}
			// Stops a byte short of the window end, so that the byte after the run comes from
			// the same window.
			const Sci_Position stop = (endPos < textStart + textLength - 1) ? endPos : textStart + textLength - 1;
			if (stylesPending == kStyleWindow)
				FlushStyles();
			const unsigned char *q = text + (pos - textStart);
			const unsigned char *const last = q + std::min(stop - pos, kStyleWindow - stylesPending);
			int style = state;
			char *out = styles + stylesPending;
			for (; q < last && kClassStyle[*q] != 0; q++) {
				*out++ = static_cast<char>(style);
				style = kClassStyle[*q];
			}
			stylesPending = out - styles;
			state = style;
			const Sci_Position p = textStart + (q - text);
			styledTo = p - 1;
			MoveTo(p);
		}
		// The byte after the run goes back to the tag the run lies in, as the run rule of a
		// class style says.
		if (pos < endPos) {
			ColourThrough(pos - 1, state);
			state = outer;
		}
	}

	// Styles every byte from the first uncoloured one through position. A request behind the
	// first uncoloured byte keeps the colours already given there.
	void ColourThrough(Sci_Position position, int style) {
		if (position >= endPos)
			position = endPos - 1;
		Sci_Position count = position - styledTo + 1;
		if (count <= 0)
			return;
		styledTo += count;
		if (count == 1 && stylesPending < kStyleWindow) {
			styles[stylesPending++] = static_cast<char>(style);
			return;
		}
		while (count > 0) {
			if (stylesPending == kStyleWindow)
				FlushStyles();
			if (stylesPending == 0 && count >= kStyleWindow) {
				doc.SetStyleFor(count, static_cast<char>(style));
				return;
			}
			const Sci_Position n = (count < kStyleWindow - stylesPending) ? count : kStyleWindow - stylesPending;
			std::memset(styles + stylesPending, style, static_cast<size_t>(n));
			stylesPending += n;
			count -= n;
		}
	}

	void SetState(int newState) {
		ColourThrough(pos - 1, state);
		state = newState;
	}

	bool Match(char c0, char c1) const noexcept {
		return ch == static_cast<unsigned char>(c0) && chNext == static_cast<unsigned char>(c1);
	}

	bool Match(const char *s) {
		if (AtEnd())
			return false;
		for (Sci_Position i = 0; s[i]; i++) {
			if (ByteAt(pos + i) != static_cast<unsigned char>(s[i]))
				return false;
		}
		return true;
	}

	// A prefix written in lower case matches in any case, and only when an alphanumeric byte
	// follows it: "www." before a space is no link.
	bool MatchPrefixAt(Sci_Position position, const char *prefix) {
		Sci_Position i = 0;
		for (; prefix[i]; i++) {
			if (LowerAscii(ByteAt(position + i)) != static_cast<unsigned char>(prefix[i]))
				return false;
		}
		return IsAlnum(ByteAt(position + i));
	}

	bool MatchPrefix(const char *prefix) {
		return !AtEnd() && MatchPrefixAt(pos, prefix);
	}

	void Complete() {
		ColourThrough(endPos - 1, state);
		FlushStyles();
		doc.Finish();
	}
};

// Modes of the e-mail detection, as bits so that a position can remember both.
enum EmailMode : unsigned {
	kNormalMode = 1,
	kAfterPrefixMode = 2,
};

// One pass over a stretch. Nothing here outlives the pass but the styles it writes.
class NfoPass {
	NfoCursor sc;
	int outer = SCE_NFO_DEFAULT;
	bool quoted = false;
	bool afterPrefix = false;
	Sci_Position emailEnd = kNone;
	Sci_Position fileRunStart = kNone;

	// The '@' and mode of the e-mail run being built, and an '@' whose run ended at or before
	// it in the modes noted. Meeting such an '@' again in the same mode would accept the
	// same address and go back to the same start for ever, so that visit counts as a rejection.
	Sci_Position emailAt = kNone;
	unsigned emailMode = 0;
	Sci_Position stuckAt = kNone;
	unsigned stuckModes = 0;

	unsigned char Situation() const noexcept {
		return (sc.state == SCE_NFO_DEFAULT && outer == SCE_NFO_DEFAULT) ? kActsInPlain : kActsInTags;
	}

	void ReturnToOuter() {
		sc.SetState(outer);
	}

	void StartLinkRun(int style) {
		quoted = sc.chPrev == '"';
		sc.SetState(style);
	}

	// ---- Run rules

	void CloseAngleBlockAt() {
		if (sc.ch == '>' && sc.chPrev == '>' && outer == SCE_NFO_EXTENDED2) {
			sc.ColourThrough(sc.pos, SCE_NFO_EXTENDED2);
			sc.state = outer = SCE_NFO_DEFAULT;
		}
	}

	void CloseBracketAt() {
		if (sc.ch == ']') {
			sc.ColourThrough(sc.pos, SCE_NFO_EXTENDED1);
			if (outer == SCE_NFO_EXTENDED2)
				sc.state = SCE_NFO_EXTENDED2;
			else
				sc.state = outer = SCE_NFO_DEFAULT;
		}
	}

	void ContinueWebRun() {
		const bool dotBeforeEnd = sc.ch == '.' && !IsUrlChar(sc.chNext);
		const bool continues = IsUrlChar(sc.ch) || (quoted && sc.ch == ' ');
		if (dotBeforeEnd || !continues)
			ReturnToOuter();
	}

	void ContinueFileRun() {
		if (!quoted) {
			if (sc.ch == ' ' || sc.ch == '"' || IsLineBreakByte(sc.ch))
				ReturnToOuter();
		} else if (sc.ch == '"') {
			ReturnToOuter();
		} else if (IsLineBreakByte(sc.ch)) {
			EndUnclosedQuotedFileRun();
		}
	}

	// A quoted file link without its closing quote ends before the first space after the
	// last "//" of the link. The retreat stops at the link's own "file://" at the latest; a
	// ':' met on the way (a drive letter) is passed like any other byte.
	void EndUnclosedQuotedFileRun() {
		while (sc.pos > fileRunStart && !sc.Match('/', '/'))
			sc.Back();
		while (!sc.AtEnd() && sc.ch != ' ')
			sc.Forward();
		ReturnToOuter();
		quoted = false;
	}

	void ContinueChannelRun() {
		if (!IsChannelChar(sc.ch))
			ReturnToOuter();
	}

	void NoteEmailRunEnd() {
		if (sc.pos <= emailAt) {
			if (stuckAt != emailAt) {
				stuckAt = emailAt;
				stuckModes = 0;
			}
			stuckModes |= emailMode;
		}
	}

	void ContinueEmailRun() {
		if (!IsPrintable(sc.ch)) {
			NoteEmailRunEnd();
			sc.SetState(SCE_NFO_DEFAULT);
			outer = SCE_NFO_DEFAULT;
			return;
		}
		if (afterPrefix && sc.ch == ':') {
			// Keeps the "mailto:" prefix inside the run.
			afterPrefix = false;
			return;
		}
		// An end already behind the cursor (a start found after the '@') ends the run at once.
		const bool ends = (emailEnd != kNone) ? sc.pos >= emailEnd : !IsEmailChar(sc.ch);
		if (ends) {
			NoteEmailRunEnd();
			ReturnToOuter();
		}
	}

	// ---- Link check

	bool StartsWebLink() {
		for (unsigned mask = kPrefixesByLetter[LowerAscii(sc.ch)]; mask != 0; mask &= mask - 1) {
			if (sc.MatchPrefix(kWebPrefixes[LowestBit(mask)])) {
				StartLinkRun(SCE_NFO_WEBLINK);
				return true;
			}
		}
		return false;
	}

	bool OpensAngleBlock() {
		return sc.state != SCE_NFO_EXTENDED2 && sc.Match('<', '<') && !sc.Match("<<<") &&
			!sc.Match("<<--") && sc.chPrev != '<';
	}

	void CheckLinkAt() {
		if (kClassStyle[sc.ch & 0xFF] != 0) {
			// A class byte is no prefix, tag, channel, e-mail or line-end byte.
			Classify();
			return;
		}
		if (IsAlnum(sc.ch)) {
			// Of all the rules only the prefixes act on a letter.
			CheckPrefixAt();
			return;
		}
		CheckTagOrLinkAt();
	}

	void CheckPrefixAt() {
		if (StartsWebLink())
			return;
		const int lower = LowerAscii(sc.ch);
		if (lower == 'f' && sc.MatchPrefix("file://")) {
			fileRunStart = sc.pos;
			StartLinkRun(SCE_NFO_FILELINK);
			return;
		}
		if (lower == 'm' && sc.MatchPrefix("mailto:"))
			afterPrefix = true;
	}

	void CheckTagOrLinkAt() {
		if (OpensAngleBlock()) {
			outer = SCE_NFO_EXTENDED2;
			sc.SetState(SCE_NFO_EXTENDED2);
			return;
		}
		const bool lineEnd = IsLineEnd(sc.ch, sc.chNext);
		if (lineEnd && outer == SCE_NFO_EXTENDED2) {
			// The block stays open on the next line; this line's open run takes style 0.
			sc.ColourThrough(sc.pos, SCE_NFO_DEFAULT);
			sc.state = SCE_NFO_EXTENDED2;
			return;
		}
		if (sc.ch == '>' && sc.chPrev == '>' && outer != SCE_NFO_DEFAULT) {
			sc.ColourThrough(sc.pos, SCE_NFO_EXTENDED2);
			if (outer == SCE_NFO_EXTENDED2)
				sc.state = outer = SCE_NFO_DEFAULT;
			else
				sc.state = SCE_NFO_EXTENDED1;
			return;
		}
		if (sc.ch == '[' && sc.state != SCE_NFO_EXTENDED1) {
			if (outer != SCE_NFO_EXTENDED2)
				outer = SCE_NFO_EXTENDED1;
			sc.SetState(SCE_NFO_EXTENDED1);
			return;
		}
		if (lineEnd && outer == SCE_NFO_EXTENDED1) {
			// An unclosed [ leaves its line in style 0.
			sc.ColourThrough(sc.pos, SCE_NFO_DEFAULT);
			sc.state = outer = SCE_NFO_DEFAULT;
			return;
		}
		if (sc.ch == ']' && outer == SCE_NFO_EXTENDED1) {
			sc.ColourThrough(sc.pos, SCE_NFO_EXTENDED1);
			sc.state = outer = SCE_NFO_DEFAULT;
			return;
		}
		if (sc.ch == '#' && IsAlnum(sc.chNext)) {
			sc.SetState(SCE_NFO_IRCCHANNEL);
			return;
		}
		if (sc.ch == '@' && IsLocalChar(sc.chPrev) && IsAlnum(sc.chNext)) {
			DetectEmailAt();
			return;
		}
		Classify();
	}

	void Classify() {
		if (sc.ch == 0) {
			// No colouring: the pending run takes whatever style its next boundary gives.
			sc.state = SCE_NFO_DEFAULT;
			return;
		}
		const int style = kClassStyle[sc.ch & 0xFF];
		if (style != 0)
			sc.SetState(style);
	}

	// ---- E-mail detection

	// Walks back from the '@' over the local part (in after-prefix mode, back to a blank or
	// the "mailto:" prefix) and returns the first alphanumeric byte from there, or kNone
	// when the walk meets a byte outside the printable range.
	Sci_Position FindEmailStart(Sci_Position at) {
		Sci_Position p = at;
		for (int steps = 0;; steps++, p--) {
			const int c = sc.ByteAt(p);
			if (!IsPrintable(c))
				return kNone;
			const int before = sc.ByteAt(p - 1);
			if (afterPrefix) {
				if (IsBlankByte(steps == 0 ? before : c) || sc.MatchPrefixAt(p, "mailto:"))
					break;
			} else if (!IsLocalChar(before)) {
				break;
			}
			if (steps > 0 && before == '.' && sc.ByteAt(p - 2) == '.')
				break;
		}
		// The byte after the '@' is alphanumeric, so this stops there at the latest.
		while (p <= at && !IsAlnum(sc.ByteAt(p)))
			p++;
		return p;
	}

	// Position E of the end search from the last e-mail character: the byte after the last
	// label when the label follows a dot, otherwise the non-alphanumeric byte before it.
	Sci_Position FindEmailEnd(Sci_Position last) {
		Sci_Position p = last - 1;
		while (IsAlnum(sc.ByteAt(p)))
			p--;
		return (sc.ByteAt(p) == '.') ? last : p;
	}

	// A dot two to four bytes before E: a last label of two to four characters.
	bool HasDotBeforeEnd(Sci_Position end) {
		return sc.ByteAt(end - 4) == '.' || sc.ByteAt(end - 3) == '.' || sc.ByteAt(end - 2) == '.';
	}

	Sci_Position FirstAtAfter(Sci_Position start, Sci_Position limit) {
		Sci_Position p = start + 1;
		while (p < limit && sc.ByteAt(p) != '@')
			p++;
		return p;
	}

	void RejectEmail(Sci_Position atSign) {
		sc.MoveTo(atSign);
		sc.ColourThrough(atSign - 1, sc.state);
		sc.state = SCE_NFO_DEFAULT;
		afterPrefix = false;
	}

	void AcceptEmail(Sci_Position at, Sci_Position start, Sci_Position end) {
		emailEnd = IsAlnum(sc.ByteAt(end)) ? kNone : end;
		emailAt = at;
		emailMode = afterPrefix ? kAfterPrefixMode : kNormalMode;
		sc.MoveTo(start);
		sc.SetState(SCE_NFO_EMAIL);
	}

	void DetectEmailAt() {
		const Sci_Position at = sc.pos;
		const unsigned mode = afterPrefix ? kAfterPrefixMode : kNormalMode;
		if (at == stuckAt && (stuckModes & mode) != 0) {
			RejectEmail(at);
			return;
		}
		const Sci_Position start = FindEmailStart(at);
		if (start == kNone) {
			RejectEmail(at);
			return;
		}
		// In after-prefix mode the start is the 'm' of "mailto:"; the address follows it.
		const Sci_Position skipped = afterPrefix ? 7 : 0;
		if (afterPrefix && !IsAlnum(sc.ByteAt(start + skipped))) {
			RejectEmail(at);
			return;
		}
		Sci_Position last = start + skipped + 1;
		int atSigns = 0;
		for (;; last++) {
			const int a = sc.ByteAt(last);
			const int b = sc.ByteAt(last + 1);
			if (!IsEmailChar(b))
				break;
			if (a == '@' && ++atSigns == 2) {
				RejectEmail(FirstAtAfter(start, last));
				return;
			}
			if (a == '.' && b == '.') {
				RejectEmail(at);
				return;
			}
		}
		const Sci_Position end = FindEmailEnd(last);
		if (!HasDotBeforeEnd(end)) {
			RejectEmail(at);
			return;
		}
		AcceptEmail(at, start, end);
	}

public:
	NfoPass(TextSource &doc, Sci_Position startPos, Sci_Position endPos, int initStyle) :
		sc(doc, startPos, endPos, initStyle) {
	}

	void Colourise() {
		while (sc.More()) {
			if (IsOuterStyle(sc.state)) {
				// Up to a byte that a rule other than classification may act on.
				sc.PlainRun(Situation(), outer);
				if (!sc.More())
					break;
			} else if (IsClassStyle(sc.state) && kClassStyle[sc.ch & 0xFF] != 0) {
				sc.ClassRun(outer);
				continue;
			}
			switch (sc.state) {
			case SCE_NFO_EXTENDED2:
				CloseAngleBlockAt();
				break;
			case SCE_NFO_EXTENDED1:
				CloseBracketAt();
				break;
			case SCE_NFO_BLOCK1:
			case SCE_NFO_BLOCK2:
			case SCE_NFO_BLOCK3:
			case SCE_NFO_SOLID:
			case SCE_NFO_SPECIAL1:
			case SCE_NFO_LINE:
			case SCE_NFO_SPECIAL2:
				// A class run always covers exactly one byte.
				ReturnToOuter();
				break;
			case SCE_NFO_WEBLINK:
				ContinueWebRun();
				break;
			case SCE_NFO_FILELINK:
				ContinueFileRun();
				break;
			case SCE_NFO_IRCCHANNEL:
				ContinueChannelRun();
				break;
			case SCE_NFO_EMAIL:
				ContinueEmailRun();
				break;
			default:
				break;
			}
			if (IsOuterStyle(sc.state) && sc.MayAct(Situation()))
				CheckLinkAt();
			sc.Forward();
		}
		sc.Complete();
	}
};

// A style the pass cannot continue (one it never produces) starts it in the default style.
int InitialStyle(int initStyle) noexcept {
	const int style = initStyle & STYLE_MASK;
	return IsNfoStyle(style) ? style : SCE_NFO_DEFAULT;
}

class LexerNFO : public DefaultLexer {
public:
	LexerNFO() : DefaultLexer("NFO_or_DIZScheme", SCLEX_NFO) {
	}

	const char *SCI_METHOD DescribeWordListSets() override {
		return "key1\nkey2\nkey3\nkey4";
	}

	const char *SCI_METHOD PropertyGet(const char *) override {
		return "";
	}

	void SCI_METHOD Lex(Sci_PositionU startPos, Sci_Position length, int initStyle, Scintilla::IDocument *pAccess) override {
		const Sci_Position start = static_cast<Sci_Position>(startPos);
		Sci_Position end = start + length;
		if (end > pAccess->Length())
			end = pAccess->Length();
		if (start < 0 || end <= start)
			return;
		if (pAccess->CodePage() == SC_CP_UTF8) {
			// A character has at least one byte: the pass ends by the end byte at the latest.
			Utf8Source source(*pAccess, start, end);
			NfoPass pass(source, start, end, InitialStyle(initStyle));
			pass.Colourise();
		} else {
			ByteSource source(*pAccess, end);
			NfoPass pass(source, start, end, InitialStyle(initStyle));
			pass.Colourise();
		}
	}
};

}

Scintilla::ILexer5 *QlLexers::CreateNfoLexer() {
	return new LexerNFO();
}
