#include "language/MenuTemplate.h"

#include "language/LangTables.h"

#include <iterator>

namespace {

constexpr TMenuEntry Item(int32_t id) { return {TMenuEntryKind::Item, id, static_cast<uint16_t>(id), nullptr, nullptr}; }
constexpr TMenuEntry Item(int32_t id, uint16_t command, const char* suffix = nullptr) {
    return {TMenuEntryKind::Item, id, command, suffix, nullptr};
}
constexpr TMenuEntry Separator() { return {TMenuEntryKind::Separator, 0, 0, nullptr, nullptr}; }
constexpr TMenuEntry Popup(int32_t id) { return {TMenuEntryKind::Popup, id, 0, nullptr, nullptr}; }
constexpr TMenuEntry Popup(const char* caption) { return {TMenuEntryKind::Popup, 0, 0, nullptr, caption}; }
constexpr TMenuEntry End() { return {TMenuEntryKind::PopupEnd, 0, 0, nullptr, nullptr}; }

const TMenuEntry kMainMenu[] = {
    Popup(44441),
        Item(40001), Item(40037), Item(40002), Separator(), Item(40003), Separator(), Item(40004),
    End(),
    Popup(44442),
        Item(40005), Item(40006), Separator(), Item(40007),
    End(),
    Popup(44443),
        Item(40008), Item(40009), Item(40010), Item(40028), Separator(),
        Item(40011), Item(40012), Item(40013), Separator(),
        Item(40015), Item(40016), Item(40017), Item(40018), Item(40034), Item(40035),
        Popup(44445),
            Item(40019), Item(40020), Item(40021),
        End(),
        Separator(),
        Item(40022), Item(40023), Item(40024), Item(40033), Separator(),
        Item(40025),
    End(),
    Popup(44447),
        Item(40038), Item(40039), Separator(), Item(40040),
    End(),
    Popup(44444),
        Item(40026), Separator(), Item(40041),
    End(),
};

// Text ID first, then the command the item sends.
const TMenuEntry kContextMenus[] = {
    Popup("sub Text"),
        Item(40206, 40005), Item(40207, 40006), Separator(), Item(40208, 40007),
    End(),
    Popup("sub File Hyperlink"),
        Item(40211), Item(40221), Item(40212), Item(40222), Item(40214), Item(40213),
        Item(40215), Item(40216), Separator(),
        Item(40223), Item(40207, 40006, " (Text)"), Item(40208, 40007, " (Text)"), Separator(),
        Item(40217),
    End(),
    Popup("sub URL Hyperlink"),
        Item(40218), Item(40219), Item(40220), Separator(),
        Item(40223), Item(40207, 40006), Item(40208, 40007),
    End(),
    Popup("sub"),
        Item(40209, 40029), Item(40210, 40030),
    End(),
};

void PutWord(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word & 0xFF));
    out.push_back(static_cast<uint8_t>(word >> 8));
}

void PutText(std::vector<uint8_t>& out, const std::u16string& text) {
    for (char16_t c : text) PutWord(out, static_cast<uint16_t>(c));
    PutWord(out, 0);
}

// Index of the entry that follows entry i on i's level (past a pop-up's body).
size_t NextOnLevel(const TMenuTable& table, size_t i) {
    if (table.entries[i].kind != TMenuEntryKind::Popup) return i + 1;
    int depth = 0;
    for (size_t j = i; j < table.count; ++j) {
        if (table.entries[j].kind == TMenuEntryKind::Popup) ++depth;
        else if (table.entries[j].kind == TMenuEntryKind::PopupEnd && --depth == 0) return j + 1;
    }
    return table.count;
}

bool IsLastOfLevel(const TMenuTable& table, size_t i) {
    size_t next = NextOnLevel(table, i);
    return next >= table.count || table.entries[next].kind == TMenuEntryKind::PopupEnd;
}

std::string EntryText(const TMenuEntry& e) {
    if (e.kind == TMenuEntryKind::Separator) return std::string();
    if (e.textId == 0) return e.caption ? e.caption : "";
    std::string text = LangText(e.textId);
    if (e.suffix) text += e.suffix;
    return text;
}

} // namespace

TMenuTable MainMenuTable() { return {kMainMenu, std::size(kMainMenu)}; }
TMenuTable ContextMenusTable() { return {kContextMenus, std::size(kContextMenus)}; }

std::u16string WidenBytes(const std::string& ansi) {
    std::u16string wide;
    for (unsigned char c : ansi) wide.push_back(static_cast<char16_t>(c));
    return wide;
}

std::vector<uint8_t> WriteMenuTemplate(const TMenuTable& table, TAnsiToUtf16 convert) {
    if (convert == nullptr) convert = WidenBytes;
    std::vector<uint8_t> out;
    out.reserve(kMenuTemplateBlockSize);
    PutWord(out, 0);  // version
    PutWord(out, 0);  // header size beyond the version word
    for (size_t i = 0; i < table.count; ++i) {
        const TMenuEntry& e = table.entries[i];
        if (e.kind == TMenuEntryKind::PopupEnd) continue;
        uint16_t option = 0;
        if (e.kind == TMenuEntryKind::Popup) option |= kMenuOptPopup;
        if (e.kind == TMenuEntryKind::Separator) option |= kMenuOptSeparator;
        if (IsLastOfLevel(table, i)) option |= kMenuOptEnd;
        PutWord(out, option);
        if (e.kind != TMenuEntryKind::Popup) PutWord(out, e.command);
        PutText(out, convert(EntryText(e)));
    }
    return out;
}

std::vector<uint8_t> MainMenuTemplate(TAnsiToUtf16 convert) {
    return WriteMenuTemplate(MainMenuTable(), convert);
}

std::vector<uint8_t> ContextMenusTemplate(TAnsiToUtf16 convert) {
    return WriteMenuTemplate(ContextMenusTable(), convert);
}
