// Menu tables built from arbitrary bytes through WriteMenuTemplate, with either language
// active and a converter that changes the length of the texts. Every table, balanced or
// not, gives the header and one record per entry that is not a pop-up end, each with the
// converted text; a balanced table reads back, level by level, as the system's menu
// reader walks it: the end flag closes each level, pop-ups open the next.
#include "language/LangTables.h"
#include "language/MenuTemplate.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Doubles bytes above 0x7F and drops 0x01, so that the text length changes both ways.
std::u16string Uneven(const std::string& ansi) {
    std::u16string wide;
    for (unsigned char c : ansi) {
        if (c == 0x01) continue;
        wide.push_back(static_cast<char16_t>(c));
        if (c > 0x7F) wide.push_back(static_cast<char16_t>(0x2500 + c));
    }
    return wide;
}

std::u16string Converted(TAnsiToUtf16 convert, const TMenuEntry& e) {
    if (e.kind == TMenuEntryKind::Separator) return convert(std::string());
    std::string text = e.textId == 0 ? (e.caption ? e.caption : "") : LangText(e.textId);
    if (e.textId != 0 && e.suffix) text += e.suffix;
    return convert(text);
}

struct TReader {
    const std::vector<uint8_t>& bytes;
    size_t at = 4;

    uint16_t Word() {
        Check(at + 2 <= bytes.size());
        const uint16_t w = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return w;
    }
    std::u16string Text() {
        std::u16string text;
        for (uint16_t w; (w = Word()) != 0;) text.push_back(static_cast<char16_t>(w));
        return text;
    }
};

// Reads one level of a balanced table, starting at entry i, and checks it against the table.
size_t ReadLevel(TReader& reader, const std::vector<TMenuEntry>& entries, size_t i, TAnsiToUtf16 convert) {
    for (;;) {
        Check(i < entries.size() && entries[i].kind != TMenuEntryKind::PopupEnd);
        const TMenuEntry& e = entries[i];
        const uint16_t option = reader.Word();
        Check((option & ~(kMenuOptPopup | kMenuOptSeparator | kMenuOptEnd)) == 0);
        Check(((option & kMenuOptPopup) != 0) == (e.kind == TMenuEntryKind::Popup));
        Check(((option & kMenuOptSeparator) != 0) == (e.kind == TMenuEntryKind::Separator));
        if (e.kind != TMenuEntryKind::Popup) Check(reader.Word() == e.command);
        Check(reader.Text() == Converted(convert, e));
        ++i;
        if (e.kind == TMenuEntryKind::Popup) {
            i = ReadLevel(reader, entries, i, convert);
            Check(entries[i].kind == TMenuEntryKind::PopupEnd);
            ++i;
        }
        const bool last = i >= entries.size() || entries[i].kind == TMenuEntryKind::PopupEnd;
        Check(((option & kMenuOptEnd) != 0) == last);
        if (last) return i;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Refilling the loaded texts is the slow part of a run: only when the language changes.
    static int language = -1;
    if (language != (data[0] & 1)) ApplyLanguage(language = data[0] & 1);
    const TAnsiToUtf16 convert = (data[0] & 2) ? Uneven : (data[0] & 4) ? nullptr : WidenBytes;
    const TAnsiToUtf16 reference = convert ? convert : WidenBytes;

    // Four bytes per entry: kind, text (0 for a caption from the input), command, suffix.
    std::vector<std::string> texts;
    texts.reserve(size);
    std::vector<TMenuEntry> entries;
    size_t p = 1;
    while (p + 4 <= size && entries.size() < 64) {
        const uint8_t kind = data[p], text = data[p + 1], command = data[p + 2], suffix = data[p + 3];
        p += 4;
        TMenuEntry e{static_cast<TMenuEntryKind>(kind & 3), 0, static_cast<uint16_t>(40000 + command), nullptr,
                     nullptr};
        const size_t length = suffix & 0x0F;
        if (p + length > size) break;
        texts.emplace_back(reinterpret_cast<const char*>(data) + p, length);
        std::string& own = texts.back();
        own = own.substr(0, own.find('\0'));
        p += length;
        if (text == 0) {
            e.caption = (suffix & 0x10) ? nullptr : own.c_str();
        } else {
            e.textId = LangIdAt(text % LangIdCount());
            if (suffix & 0x10) e.suffix = own.c_str();
        }
        if (text == 0xFF) e.textId = 77777;  // an ID no table has
        entries.push_back(e);
    }
    const TMenuTable table{entries.data(), entries.size()};
    const std::vector<uint8_t> bytes = WriteMenuTemplate(table, convert);

    // The header and one record per entry, whatever the nesting.
    size_t expected = 4;
    for (const TMenuEntry& e : entries) {
        if (e.kind == TMenuEntryKind::PopupEnd) continue;
        expected += 2 + (e.kind != TMenuEntryKind::Popup ? 2 : 0) + 2 * (Converted(reference, e).size() + 1);
    }
    Check(bytes.size() == expected && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0);

    // Well formed: every pop-up closed by its end and holding at least one entry (the system
    // reads the record after a pop-up as its first entry).
    int depth = 0;
    bool balanced = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind == TMenuEntryKind::Popup) {
            ++depth;
            if (i + 1 < entries.size() && entries[i + 1].kind == TMenuEntryKind::PopupEnd) balanced = false;
        }
        if (entries[i].kind == TMenuEntryKind::PopupEnd && --depth < 0) balanced = false;
    }
    if (balanced && depth == 0 && !entries.empty()) {
        TReader reader{bytes};
        Check(ReadLevel(reader, entries, 0, reference) == entries.size());
        Check(reader.at == bytes.size());
    }
    return 0;
}
